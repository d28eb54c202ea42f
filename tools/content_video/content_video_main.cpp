// content_video OUT.avi: draws the default puzzle's harbour loop and writes it as AVI with
// its soundtrack. Optional: --frames-png DIR writes a few frames as PNG for looking at.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avi_encoder.h"
#include "harbour_scene.h"
#include "soundtrack.h"

int main(int argc, char** argv) {
  // Has to run before QGuiApplication, which picks its platform plugin on construction. Offscreen
  // lets the tool run without a display; a value already set is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--frames-png") == 0)) {
    std::fputs("usage: content_video OUT.avi [--frames-png DIR]\n", stderr);
    return 2;
  }
  AviEncoder::Settings settings;
  constexpr int kSampleRate = 22050;
  settings.sampleRate = kSampleRate;
  // 22050 / 15 = 1470 exactly. A frame rate that does not divide the sample rate would lose the
  // remainder on each frame and let the sound drift.
  const int samplesPerFrame = kSampleRate / settings.framesPerSecond;
  const std::vector<int16_t> sound =
      synthesizeSoundtrack(kSampleRate, samplesPerFrame * HarbourScene::kLoopFrames);

  AviEncoder encoder;
  if (!encoder.open(QString::fromLocal8Bit(argv[1]), settings)) {
    std::fputs("content_video: cannot open the output\n", stderr);
    return 1;
  }
  const HarbourScene scene;
  // writeFrame refuses any size other than the one in settings, which keeps its default of 640 x
  // 480.
  QImage frame(HarbourScene::kWidth, HarbourScene::kHeight, QImage::Format_RGB32);
  const QString pngFolder = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
  for (int i = 0; i < HarbourScene::kLoopFrames; ++i) {
    scene.drawFrame(frame, i);
    // Gives frame000.png, frame045.png, frame090.png and so on, as far as the loop reaches.
    if (!pngFolder.isEmpty() && i % 45 == 0)
      frame.save(QDir(pngFolder).filePath(QString("frame%1.png").arg(i, 3, 10, QChar('0'))));
    // Each picture is followed at once by its own slice of sound, so the two streams advance
    // together in the file.
    if (!encoder.writeFrame(frame) ||
        !encoder.writeSamples(sound.data() + i * samplesPerFrame, samplesPerFrame)) {
      std::fputs("content_video: encoding failed\n", stderr);
      return 1;
    }
  }
  if (!encoder.finish()) {
    std::fputs("content_video: cannot finish the output\n", stderr);
    return 1;
  }
  return 0;
}

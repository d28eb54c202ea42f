// Starts a program and reports, in milliseconds, when the pixel at the centre of the screen
// first shows something other than the empty desktop, black or the window background grey: the
// first frame the program presented there. Runs on an X display (the benchmark's Xvfb).
//   app_first_frame_probe <program> [arguments...]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_first_frame_probe <program> [arguments...]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPoint centre(screen->size().width() / 2, screen->size().height() / 2);
  auto sample = [&] {
    return screen->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
  };
  const QRgb desktop = sample();

  QStringList arguments;
  for (int i = 2; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  program.start(QString::fromLocal8Bit(argv[1]), arguments);
  if (!program.waitForStarted(10000)) return 2;
  int result = 1;
  while (clock.elapsed() < 20000) {
    const QRgb p = sample();
    if (p != desktop && p != 0 && p != 0xC0C0C0) {
      std::printf("%lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000000));
      result = 0;
      break;
    }
    QThread::usleep(500);
  }
  program.terminate();
  if (!program.waitForFinished(5000)) program.kill();
  return result;
}

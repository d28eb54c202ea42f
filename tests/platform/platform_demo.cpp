// Shows the game's three windows with a presented frame, the button tooltip and a message box,
// and saves what the screen shows into the folder given. Under Xvfb the screenshots show the
// real desktop; offscreen it saves the windows' own pictures. Exits 0 when the play area shows
// the frame that was presented.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/main_window.h"
#include "platform/play_area.h"
#include "platform/shell.h"
#include "platform/toolbar_strip.h"
#include "platform/tooltip_popup.h"

namespace {

// Bands of colour with a white diagonal, so that a shear or a wrong pitch shows at once.
void drawTestFrame(Display& display) {
  PixelBuffer* frame = display.frameBuffer();
  for (int y = 0; y < frame->height; ++y) {
    Pixel16* row = frame->row16(y);
    for (int x = 0; x < frame->width; ++x) {
      const uint32_t band = static_cast<uint32_t>(x * 6 / frame->width);
      row[x] = pixelFromChannels(band & 1 ? 255 : 40, band & 2 ? 200 : 40, band & 4 ? 255 : 60);
      if (x == y) row[x] = kWhite;
    }
  }
  display.darkenRect(40, 40, 200, 120);
}

void save(const QPixmap& picture, const QDir& dir, const char* name) {
  const QString path = dir.filePath(name);
  std::printf("%s %s\n", picture.save(path) ? "saved" : "could not save", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: platform_demo OUTPUT-FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  QDir dir(QString::fromLocal8Bit(argv[1]));
  dir.mkpath(".");
  const bool offscreen = QGuiApplication::platformName() == "offscreen";

  constexpr int kWidth = 403;  // not a multiple of 4: rows are padded
  constexpr int kHeight = 240;
  WindowSystem windows;
  MainWindow main(windows);
  main.setWindowTitle("Vorel!Viduvu");
  main.setClientSize(kWidth, kHeight + ToolbarStrip::kHeight);
  ToolbarStrip strip(&main, windows);
  strip.setGeometry(0, 0, kWidth, ToolbarStrip::kHeight);
  PlayArea area(&main, windows);
  area.setGeometry(0, ToolbarStrip::kHeight, kWidth, kHeight);
  main.move(20, 20);
  main.show();

  Display display;
  if (!display.init(&area, kWidth, kHeight)) {
    Shell::messageBox(&main, "DirectDraw Init FAILED", "Vorel!Viduvu");
    return 1;
  }
  drawTestFrame(display);

  TooltipPopup tip(&strip);
  const QString text = "Automatic assemble puzzle";
  const QSize size = tip.measure(text) + QSize(2 * TooltipPopup::kEdge, 2 * TooltipPopup::kEdge);
  tip.showAt(QRect(strip.mapToGlobal(QPoint(60, 36)), size), text);

  int result = 1;
  // Whatever happens, the demo ends.
  QTimer::singleShot(10000, [&] { QCoreApplication::exit(3); });
  QTimer::singleShot(300, [&] {
    display.present();
    const QImage shown = area.grab().toImage();
    const QImage frame = Display::imageView(*display.frameBuffer());
    bool frameShown = shown.pixelColor(150, 150) == QColor(255, 255, 255);
    for (QPoint p :
         {QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1), QPoint(100, 100), QPoint(kWidth - 1, 3)}) {
      frameShown = frameShown && shown.pixelColor(p) == frame.pixelColor(p);
    }
    std::printf("play area shows the frame: %s\n", frameShown ? "yes" : "no");
    std::fflush(stdout);
    result = frameShown ? 0 : 1;
    save(offscreen ? main.grab() : main.screen()->grabWindow(0), dir, "windows.png");
    if (offscreen) save(tip.grab(), dir, "tooltip.png");
    // The box runs its own loop; this timer takes its picture and closes it.
    auto* closer = new QTimer(&app);
    QObject::connect(closer, &QTimer::timeout, [&, closer] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      save(offscreen ? box->grab() : box->screen()->grabWindow(0), dir, "message_box.png");
      box->close();
      closer->stop();
    });
    closer->start(300);
    Shell::messageBox(&main, "Restore broking", "Vorel!Viduvu");
    app.quit();
  });
  app.exec();
  return result;
}

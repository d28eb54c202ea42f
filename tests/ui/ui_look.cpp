// Renders the toolbar with the built skin and the colour dialog into PNG pictures for looking
// at: ui_look OUT_DIR. The toolbar at rest and with buttons latched, hovered and disabled; the
// dialog over a tiled bitmap.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/toolbar_strip.h"
#include "ui/background_picture.h"
#include "ui/button_registry.h"
#include "ui/colour_dialog.h"
#include "ui/settings_file.h"
#include "ui/toolbar.h"

#include "held_backdrop.h"

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already chosen in the environment. This has to come
  // before QApplication, which reads the variable when it is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  QDir().mkpath(argv[1]);
  QTemporaryDir dir;
  QFile in(":/res/KX73BUT/190");
  QFile out(dir.filePath("kx73.but"));
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) <= 0)
    return 1;
  // Closing flushes the buffered bytes, so the toolbar finds the whole file when it is created
  // from this folder.
  out.close();

  // Declared before the strip and the dialog, which are both given it, and so destroyed after
  // them.
  WindowSystem windows;
  ToolbarStrip strip(nullptr, windows);
  strip.resize(800, 32);
  strip.show();
  ButtonRegistry registry;
  Toolbar toolbar;
  if (!toolbar.createToolbar(&strip, &registry, dir.path().toStdString() + "/")) return 1;
  toolbar.setButtonsColour(0x000090);
  for (int i = 0; i < 4; ++i)
    registry.relayTick();
  QApplication::processEvents();
  strip.grab().save(QDir(argv[1]).filePath("toolbar_rest.png"));

  // These changes act on the same toolbar as the picture at rest, so they must follow its saving.
  toolbar.setButtonDown(4012, true);
  toolbar.setButtonDown(4015, true);
  toolbar.enableButton(4019, false);
  toolbar.setButtonsColour(0x909090);
  mButton* hovered = toolbar.button(4018);
  // The position is given twice, in the button's own coordinates and mapped to the screen, because
  // a mouse event carries both.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(hovered->mapToGlobal(QPoint(10, 10))),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the button has handled the move before the ticks below.
  QCoreApplication::sendEvent(hovered, &move);
  for (int i = 0; i < 4; ++i)
    registry.relayTick();
  QApplication::processEvents();
  strip.grab().save(QDir(argv[1]).filePath("toolbar_pressed.png"));
  QImage strip4(strip.grab().toImage());
  // The default scaling does no smoothing: each pixel becomes a 2 x 2 block, which keeps single
  // pixels easy to inspect.
  strip4.scaled(strip4.width() * 2, strip4.height() * 2)
      .save(QDir(argv[1]).filePath("toolbar_pressed_x2.png"));

  // A 16 x 16 bitmap of four coloured squares, written by Qt, for the dialog to tile.
  QImage squares(16, 16, QImage::Format_RGB32);
  // The two tests agree in the top left and bottom right squares: (0, 0) and (15, 15) get the
  // first colour, (15, 0) the second.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      squares.setPixel(x, y, (x < 8) == (y < 8) ? qRgb(200, 170, 90) : qRgb(60, 110, 160));
  const QString bitmap = dir.filePath("squares.bmp");
  squares.save(bitmap, "BMP");
  BackgroundPicture background;
  background.load(bitmap.toStdString());
  HeldBackdrop board{Backdrop{0xA514, 0, 1}};
  Look look{board, background, toolbar, dir.path().toStdString() + "/"};
  Display display;
  ColourDialogMemory memory;
  ColourDialog dialog(nullptr, look, memory, display, windows, &registry);
  dialog.show();
  QApplication::processEvents();
  dialog.grab().save(QDir(argv[1]).filePath("colour_dialog.png"));
  return 0;
}

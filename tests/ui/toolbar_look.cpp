// Renders the toolbar with the built skin into PNG pictures for looking at:
// ui_toolbar_look OUT_DIR. One picture at rest, one with buttons latched, hovered and disabled.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/toolbar_strip.h"
#include "ui/button_registry.h"
#include "ui/toolbar.h"

// Returns 2 without an output folder and 1 if the skin can't be copied or the toolbar can't be
// created from it. The platform is set before QApplication reads it, and an existing choice is
// kept.
int main(int argc, char** argv) {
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
  // Closing flushes the copied skin to disk before createToolbar() opens it by its folder.
  out.close();

  ToolbarStrip strip(nullptr);
  strip.resize(800, 32);
  strip.show();
  ButtonRegistry registry;
  Toolbar toolbar;
  if (!toolbar.createToolbar(&strip, &registry, dir.path().toStdString() + "/")) return 1;
  toolbar.setButtonsColour(0x000090);
  // No timer runs here, so the animations move only by these ticks.
  for (int i = 0; i < 4; ++i)
    registry.relayTick();
  QApplication::processEvents();
  strip.grab().save(QDir(argv[1]).filePath("toolbar_rest.png"));

  toolbar.setButtonDown(4012, true);
  toolbar.setButtonDown(4015, true);
  toolbar.enableButton(4019, false);
  toolbar.setButtonsColour(0x909090);
  mButton* hovered = toolbar.button(4018);
  // The move is sent straight to the button, since there is no real pointer offscreen. The ticks
  // after it carry the button from idle into its hover animation.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(hovered->mapToGlobal(QPoint(10, 10))),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(hovered, &move);
  for (int i = 0; i < 4; ++i)
    registry.relayTick();
  QApplication::processEvents();
  strip.grab().save(QDir(argv[1]).filePath("toolbar_pressed.png"));
  QImage strip4(strip.grab().toImage());
  // Doubles the size so that single pixels are easier to see.
  strip4.scaled(strip4.width() * 2, strip4.height() * 2)
      .save(QDir(argv[1]).filePath("toolbar_pressed_x2.png"));
  return 0;
}

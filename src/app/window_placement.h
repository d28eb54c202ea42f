#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window's outer frame goes. The board is centred on the screen where the window
// fits; on a screen smaller than the window its top-left corner stays inside the available area
// (the screen less panels), so the title bar and the toolbar can always be reached.
QPoint keepOnScreen(QPoint wanted, QSize outer, const QRect& available);

// The primary screen's available area; an 800 x 600 area at the origin when there is no screen.
QRect availableScreenArea();

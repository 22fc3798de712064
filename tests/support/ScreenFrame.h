#pragma once

#include <QRect>

class QWidget;

// Where the X server has put the top-level window `window`, frame included:
// the rectangle of the window manager's frame around it, or of the window
// itself when nothing frames it. Read from the server, not from the toolkit,
// which learns of a frame only some time after the window manager made it.
QRect OuterRectangleOnScreen(QWidget& window);

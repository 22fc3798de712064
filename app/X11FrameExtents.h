#pragma once

#include <QMargins>

class QWidget;

// Asks the window manager which frame it will put around the top-level
// `window` (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer, so
// that a window can be placed by its outer rectangle before it is mapped.
// Zero margins at once without an X11 display, without a running window
// manager (whatever a window manager that has gone left on the root) or with
// one that does not take such requests; zero margins after the wait from one
// that does not answer.
QMargins RequestFrameExtents(QWidget& window);

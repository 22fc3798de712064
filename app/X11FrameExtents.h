#pragma once

#include <QMargins>

class QWidget;

// Asks the window manager which frame it will put around the top-level
// `window` (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer, so
// that a window can be placed by its outer rectangle before it is mapped.
// Zero margins without an X11 display, without a window manager or from one
// that does not answer such requests.
QMargins RequestFrameExtents(QWidget& window);

#pragma once

#include <QImage>
#include <QRect>
#include <QtGui/qwindowdefs.h>

// The picture that the X window `window` holds of `rectangle` (in the
// window's own device pixels): its own content only, not what other windows
// put over it on the screen. A null image when it cannot be read, for
// instance when the rectangle reaches outside the window.
QImage ReadX11WindowPicture(WId window, QRect rectangle);

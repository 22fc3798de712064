#pragma once

#include "imaging/Bitmap.h"

#include <QtGui/qwindowdefs.h>

class QWidget;
class QScreen;

// A readable area of the desktop: what stands in for a window's device
// context. Its origin is the window's top-left corner, in the coordinates of
// the screen, or of the X window `window` where the desktop keeps only each
// window's own picture (see PictureSource.h).
struct ScreenArea {
    QScreen* screen = nullptr;
    int left = 0;
    int top = 0;
    WId window = 0; // 0: read the screen
};

// Copies the picture of `window` (its outer rectangle in screen coordinates)
// as the desktop shows it now into `bitmap`. Where the screen can be read,
// whatever covers the window on the screen is in the picture; under Xwayland
// the window's own picture is read from its top-level X window, which holds
// no frame. On a scaled screen the Bitmap keeps every device pixel: its size
// is the rectangle in device pixels. False, with `bitmap` unchanged, on any
// failure, and for a window whose top-level window is minimised.
bool CaptureWindow(const QWidget& window, Bitmap& bitmap);

// Copies the rectangle (0, 0, width, height) of `area`, given in logical
// pixels, into `bitmap` at the device pixels the screen holds. False at once
// for a null area; false, with `bitmap` unchanged, on any failure.
bool CaptureDC(const ScreenArea* area, Bitmap& bitmap, int width, int height);

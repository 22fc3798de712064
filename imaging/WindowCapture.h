#pragma once

#include "imaging/Bitmap.h"

class QWidget;
class QScreen;

// A readable area of the screen: what stands in for a window's device
// context. Its origin is the window's top-left corner in screen coordinates.
struct ScreenArea {
    QScreen* screen = nullptr;
    int left = 0;
    int top = 0;
};

// Copies the picture of `window` (its outer rectangle in screen coordinates)
// as the screen shows it now into `bitmap`. Whatever covers the window on the
// screen is in the picture. False, with `bitmap` unchanged, on any failure.
bool CaptureWindow(const QWidget& window, Bitmap& bitmap);

// Copies the rectangle (0, 0, width, height) of `area` into `bitmap`. False at
// once for a null area; false, with `bitmap` unchanged, on any failure.
bool CaptureDC(const ScreenArea* area, Bitmap& bitmap, int width, int height);

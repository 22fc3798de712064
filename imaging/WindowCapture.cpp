#include "imaging/WindowCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <exception>

namespace {

// The window's outer rectangle on the screen: a top-level window with its
// frame, a child (the browser view) where it lies inside its window.
QRect OuterRectangle(const QWidget& window) {
    if (window.isWindow()) {
        return window.frameGeometry();
    }
    return {window.mapToGlobal(QPoint(0, 0)), window.size()};
}

} // namespace

bool CaptureWindow(const QWidget& window, Bitmap& bitmap) {
    const QRect rectangle = OuterRectangle(window);
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return CaptureDC(nullptr, bitmap, rectangle.width(), rectangle.height());
    }
    // The screen is read in its own coordinates.
    const QPoint origin = rectangle.topLeft() - screen->geometry().topLeft();
    const ScreenArea area{screen, origin.x(), origin.y()};
    return CaptureDC(&area, bitmap, rectangle.width(), rectangle.height());
}

bool CaptureDC(const ScreenArea* area, Bitmap& bitmap, int width, int height) {
    if (area == nullptr || area->screen == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // Reading the root window gives what the screen shows, windows lying over
    // this one included. The pixmap and its X resources go with this scope.
    const QPixmap pixmap = area->screen->grabWindow(0, area->left, area->top, width, height);
    if (pixmap.isNull()) {
        return false;
    }
    QImage image = pixmap.toImage();
    if (image.size() != QSize(width, height)) {
        // A scaled desktop hands back device pixels: keep the window's size.
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    try {
        bitmap = Bitmap::FromImage(image);
    } catch (const std::exception&) {
        return false; // no memory for the copy: the Bitmap stays as it was
    }
    return true;
}

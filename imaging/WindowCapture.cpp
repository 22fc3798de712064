#include "imaging/WindowCapture.h"

#include "imaging/PictureSource.h"
#include "imaging/X11WindowPicture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <exception>

namespace {

// The window's outer rectangle on the screen: a top-level window with its
// frame, a child (the browser view) where it lies inside its window. The
// window's own picture holds no frame (the compositor, or a client of the
// window manager's own, draws it: Weston and mutter give Xwayland's windows
// frames of their own), so there a top-level window is its inside.
QRect OuterRectangle(const QWidget& window, PictureSource source) {
    if (window.isWindow() && source == PictureSource::Screen) {
        return window.frameGeometry();
    }
    return {window.mapToGlobal(QPoint(0, 0)), window.size()};
}

// Where the rectangle's picture is read: from the screen in the screen's own
// coordinates, or from the program's top-level X window in its coordinates.
ScreenArea AreaOf(const QWidget& window, QRect rectangle, QScreen& screen, PictureSource source) {
    if (source == PictureSource::Screen) {
        const QPoint origin = rectangle.topLeft() - screen.geometry().topLeft();
        return {&screen, origin.x(), origin.y()};
    }
    QWidget& topLevel = *window.window();
    const QPoint origin = rectangle.topLeft() - topLevel.mapToGlobal(QPoint(0, 0));
    return {&screen, origin.x(), origin.y(), topLevel.winId()};
}

// Reading the root window gives what the screen shows, windows lying over
// this one included, in device pixels. The pixmap and its X resources go with
// this scope.
QImage ReadScreen(const ScreenArea& area, int width, int height) {
    return area.screen->grabWindow(0, area.left, area.top, width, height).toImage();
}

// The X window is addressed in device pixels. Each edge is rounded where it
// lies, as the window's own size is: at a fractional scale a rounded origin
// plus a rounded size could end one pixel past the window, which has no
// picture there.
QImage ReadOwnWindow(const ScreenArea& area, int width, int height) {
    const qreal scale = area.screen->devicePixelRatio();
    const int left = qRound(area.left * scale);
    const int top = qRound(area.top * scale);
    const int right = qRound((area.left + width) * scale);
    const int bottom = qRound((area.top + height) * scale);
    return ReadX11WindowPicture(area.window, QRect(left, top, right - left, bottom - top));
}

} // namespace

bool CaptureWindow(const QWidget& window, Bitmap& bitmap) {
    // A minimised window has no picture: the screen shows what lies under it,
    // and Xwayland keeps none for it.
    if (window.window()->isMinimized()) {
        return false;
    }
    const PictureSource source = CurrentPictureSource();
    const QRect rectangle = OuterRectangle(window, source);
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return CaptureDC(nullptr, bitmap, rectangle.width(), rectangle.height());
    }
    const ScreenArea area = AreaOf(window, rectangle, *screen, source);
    return CaptureDC(&area, bitmap, rectangle.width(), rectangle.height());
}

bool CaptureDC(const ScreenArea* area, Bitmap& bitmap, int width, int height) {
    if (area == nullptr || area->screen == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // On a scaled screen the image keeps its device pixels, so that the box
    // filter averages every pixel the screen shows.
    const QImage image =
        area->window == 0 ? ReadScreen(*area, width, height) : ReadOwnWindow(*area, width, height);
    if (image.isNull()) {
        return false;
    }
    try {
        bitmap = Bitmap::FromImage(image);
    } catch (const std::exception&) {
        return false; // no memory for the copy: the Bitmap stays as it was
    }
    return true;
}

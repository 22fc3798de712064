#include "app/FramePlacement.h"

#include "app/X11FrameExtents.h"

#include <QWidget>

namespace {

// The part of the frame above and left of the window that the toolkit has
// seen so far: none before the window manager has framed the window.
QPoint KnownFrameCorner(const QWidget& window) {
    return window.geometry().topLeft() - window.frameGeometry().topLeft();
}

} // namespace

QMargins FrameMargins(QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    return RequestFrameExtents(window);
}

void MoveFrameTo(QWidget& window, const QPoint& framePosition, const QMargins& frame) {
    // move() places the frame's corner once the toolkit knows the frame, and
    // the window's own corner before that: add the part it does not know.
    const QPoint unknown = QPoint(frame.left(), frame.top()) - KnownFrameCorner(window);
    window.move(framePosition + unknown);
}

QPoint CentredIn(const QRect& area, const QSize& outerSize) {
    return area.topLeft() +
           QPoint((area.width() - outerSize.width()) / 2, (area.height() - outerSize.height()) / 2);
}

#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Placing top-level windows by their outer (frame) rectangle, as the
// program's windows are laid out. Without a window manager there is no frame
// and the window itself is placed.

// The frame around `window`: as the toolkit knows it once the window manager
// has framed the window, and asked of the window manager before that.
QMargins FrameMargins(QWidget& window);

// Moves `window` so that the top-left corner of its frame (`frame`, from
// FrameMargins) lands at `framePosition`, also before it is first mapped,
// so that it shows there at once rather than jumping there.
void MoveFrameTo(QWidget& window, const QPoint& framePosition, const QMargins& frame);

// The top-left corner that centres an outer rectangle of `outerSize` in
// `area`, the remainder of an odd difference dropped.
QPoint CentredIn(const QRect& area, const QSize& outerSize);

/*
 * Keeps child widgets proportionally centred as their parent grows or shrinks. Each placing starts
 * from the recorded centre and reference size, not from the last position, so rounding errors do
 * not add up over many resizes.
 */
#include "about/ProportionalCentres.h"

namespace {

QPoint CentreOf(const QRect& bounds) {
    return {bounds.left() + bounds.width() / 2, bounds.top() + bounds.height() / 2};
}

} // namespace

// The reference must be positive. Adding half the denominator before dividing rounds halves up: 1
// × 3 ÷ 2 gives (6 + 2) / 4 = 2, and the sign is restored afterwards, so -1 gives -2.
int ScaleRounded(int value, int now, int reference) {
    const qint64 numerator = 2 * qint64(value) * now;
    const qint64 denominator = 2 * qint64(reference);
    const qint64 magnitude = ((numerator < 0 ? -numerator : numerator) + reference) / denominator;
    return int(numerator < 0 ? -magnitude : magnitude);
}

// For example, a 481-pixel-wide child centred at 392 of 784 moves to centre 500 in a 1000-pixel
// parent, so its left edge is 500 - 240 = 260.
QPoint ProportionalTopLeft(QPoint centre, QSize reference, QSize clientSize, QSize childSize) {
    return {ScaleRounded(centre.x(), clientSize.width(), reference.width()) - childSize.width() / 2,
            ScaleRounded(centre.y(), clientSize.height(), reference.height()) -
                childSize.height() / 2};
}

void ProportionalCentres::Add(QWidget* child, QSize reference) {
    m_anchors.push_back({child, CentreOf(child->geometry()), reference, child->geometry()});
    m_lastClientSize = reference;
}

void ProportionalCentres::Place(QSize clientSize) {
    for (Anchor& anchor : m_anchors) {
        if (anchor.child == nullptr) {
            continue;
        }
        const QRect bounds = anchor.child->geometry();
        // Bounds that differ from the last placing mean something else moved or resized the child.
        if (bounds != anchor.placed) {
            anchor.centre = CentreOf(bounds);
            anchor.reference = m_lastClientSize;
        }
        if (anchor.reference.width() != 0 && anchor.reference.height() != 0) {
            anchor.child->move(
                ProportionalTopLeft(anchor.centre, anchor.reference, clientSize, bounds.size()));
        }
        // Read back after the move, so the next call does not mistake this placing for an outside
        // change.
        anchor.placed = anchor.child->geometry();
    }
    m_lastClientSize = clientSize;
}

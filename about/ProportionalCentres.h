#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

// value × now ÷ reference, rounded to the nearest integer with halves away
// from zero, in exact integer arithmetic.
int ScaleRounded(int value, int now, int reference);

// Top-left corner of a child of childSize whose centre sat at centre when
// its parent's client area was reference and now is clientSize.
QPoint ProportionalTopLeft(QPoint centre, QSize reference, QSize clientSize, QSize childSize);

// Keeps each registered child's centre at the same fraction of its parent's
// client width and height, without changing the child's size. A child whose
// bounds were changed by something else since the last placing (a label
// resizing itself, say) takes its new centre and the parent's size at that
// time as its new reference.
class ProportionalCentres {
public:
    // Records child's current centre as the one it has at reference.
    void Add(QWidget* child, QSize reference);
    // Places every child for the parent's new client size.
    void Place(QSize clientSize);

private:
    struct Anchor {
        QPointer<QWidget> child;
        QPoint centre;
        QSize reference;
        QRect placed;
    };
    std::vector<Anchor> m_anchors;
    QSize m_lastClientSize;
};

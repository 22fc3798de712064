#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// A label's font together with its text colour: swapping one for another
// swaps both, the way a hot-tracked link turns blue and underlined.
struct TFont {
    QFont Face;
    QColor Color;

    bool operator==(const TFont& other) const = default;
};

// The application's default font in the window-text colour.
TFont DefaultLabelFont();

// The font a widget draws its text with, and a copy of another one put in
// its place.
TFont WidgetFont(const QWidget& widget);
void SetWidgetFont(QWidget& widget, const TFont& font);

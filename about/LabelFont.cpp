/*
 * Treats font and text colour as one unit. Reading and writing both use the widget's own
 * foreground role, so a saved pair can be put back unchanged.
 */
#include "about/LabelFont.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

TFont DefaultLabelFont() {
    return {QApplication::font(), QApplication::palette().color(QPalette::WindowText)};
}

TFont WidgetFont(const QWidget& widget) {
    return {widget.font(), widget.palette().color(widget.foregroundRole())};
}

void SetWidgetFont(QWidget& widget, const TFont& font) {
    widget.setFont(font.Face);
    QPalette palette = widget.palette();
    palette.setColor(widget.foregroundRole(), font.Color);
    widget.setPalette(palette);
}

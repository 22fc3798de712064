/*
 * Works on QToolTip's own palette, not the application's, and changes one role while keeping the
 * others.
 */
#include "ToolTipColour.h"

#include <QPalette>
#include <QToolTip>

QColor ApplicationToolTipColour() {
    return QToolTip::palette().color(QPalette::ToolTipBase);
}

void SetApplicationToolTipColour(const QColor& colour) {
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, colour);
    QToolTip::setPalette(palette);
}

#pragma once

#include <QColor>

// The application's tool-tip background colour, which a hot label swaps while
// the pointer is over it.
QColor ApplicationToolTipColour();
void SetApplicationToolTipColour(const QColor& colour);

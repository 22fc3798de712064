#pragma once

#include <QFont>

// The window font: the system's sans face at an 11-pixel height.
QFont WindowFont();

// The slogan's face: the same sans face, 64 pixels high, in its condensed
// width, so the 26-character slogan stays inside its 694-pixel line.
QFont SloganFont();

// The link's face: a script face 75 pixels high (URW's chancery face where
// installed), otherwise the sans face in italics.
QFont LinkFont();

#pragma once

#include "imaging/Bitmap.h"

#include <random>

// The thumbnail rule written out plainly, one box and one pixel at a time,
// to check the scaler's faster pixel path against.
Bitmap ReferenceShrink(const Bitmap& source, int width, int height);

// The rounded average (halves up) of the inclusive box x0..x1, y0..y1.
Bitmap::Pixel BoxAverage(const Bitmap& source, int x0, int x1, int y0, int y1);

// A picture of random colours.
Bitmap RandomPicture(int width, int height, std::mt19937& random);

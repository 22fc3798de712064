#pragma once

#include "imaging/Bitmap.h"

#include <QRect>

// How far two pictures of the browser differ: the pixels whose colour moved by
// more than a small step in some channel (smoothing and colour rounding move
// pixels by a few steps; drawn content moves them by far more), and the
// rectangle holding them all.
struct PictureDifference {
    bool SizeDiffers = false;
    long long Pixels = 0; // pixels that differ
    QRect Bounds;         // where they are

    // Nearly the same picture: at most a caret's or a small spinner's worth of
    // pixels differ (see CorpusMain.cpp for the figure and why).
    bool IsNearlySame(long long tolerancePixels) const {
        return !SizeDiffers && Pixels <= tolerancePixels;
    }
};

// A channel must move by more than this to count a pixel as changed.
constexpr int ChannelStep = 24;

PictureDifference CompareBitmaps(const Bitmap& first, const Bitmap& second);

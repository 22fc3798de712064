#pragma once

#include "imaging/Bitmap.h"

#include <QString>

// What the scaler reports to while it works: in the program the status window
// (its progress bar, activity label, preview and visibility) and the run's
// pauses; in tests and benchmarks a recording stand-in.
class ShrinkReport {
public:
    virtual ~ShrinkReport() = default;
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void SetActivityText(const QString& text) = 0;
    // False once the user has closed the status window: the scaler stops.
    virtual bool StatusVisible() = 0;
    // One pass over the pending window messages, no pause.
    virtual void ProcessMessages() = 0;
    // Shows a copy of the half-finished thumbnail as the preview, repainted at
    // once. `thumbnail` is the destination itself: the receiver copies it.
    virtual void ShowPreview(const Bitmap& thumbnail) = 0;
    // The run's standard pause.
    virtual void SettleUI() = 0;
};

// Shrinks (or enlarges) `source` into `destination` of width x height with a
// box filter: every destination pixel is the rounded average of an inclusive
// box of source pixels whose bounds follow single-precision accumulators.
// Reports progress row by row and stops early when the status window is gone.
// Raises "Floating point division by zero" for a zero size and "Invalid
// floating point operation" for an empty source (or 0 / 0). A negative size, or
// one whose pixels could not be held, raises "Invalid thumbnail size WxH"
// before the destination is touched.
void ShrinkBitmap(const Bitmap& source, Bitmap& destination, int width, int height,
                  ShrinkReport& report);

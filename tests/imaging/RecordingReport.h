#pragma once

#include "imaging/ShrinkBitmap.h"

#include <QString>
#include <vector>

// Stands in for the status window: records what the scaler reports and
// closes "the window" at a chosen row.
class RecordingReport : public ShrinkReport {
public:
    struct Preview {
        int row; // the progress position when it was shown
        Bitmap picture;
    };

    void SetProgressMax(int maximum) override { progressMax.push_back(maximum); }
    void SetProgress(int position) override { progress.push_back(position); }
    void SetActivityText(const QString& text) override { activityText = text; }
    bool StatusVisible() override {
        return closeAtRow < 0 || progress.empty() || progress.back() < closeAtRow;
    }
    void ProcessMessages() override { ++messagePasses; }
    void ShowPreview(const Bitmap& thumbnail) override {
        previews.push_back({progress.empty() ? -1 : progress.back(), thumbnail});
    }
    void SettleUI() override { ++pauses; }

    int closeAtRow = -1; // the status window is found closed at this row
    std::vector<int> progressMax;
    std::vector<int> progress;
    QString activityText;
    int messagePasses = 0;
    int pauses = 0;
    std::vector<Preview> previews;
};

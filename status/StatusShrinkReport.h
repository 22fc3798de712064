#pragma once

#include "imaging/ShrinkBitmap.h"

class TForm2;

// The scaler's view of the status window: its progress bar, its activity
// label, its preview and whether the user has closed it; and the run's pauses.
class StatusShrinkReport : public ShrinkReport {
public:
    explicit StatusShrinkReport(TForm2& form2) : Form2(form2) {}

    void SetProgressMax(int maximum) override;
    void SetProgress(int position) override;
    void SetActivityText(const QString& text) override;
    bool StatusVisible() override;
    void ProcessMessages() override;
    void ShowPreview(const Bitmap& thumbnail) override;
    void SettleUI() override;

private:
    TForm2& Form2;
};

// Puts a copy of `picture` into the status window's preview and repaints it at once.
void ShowPreviewPicture(TForm2& form2, const Bitmap& picture);

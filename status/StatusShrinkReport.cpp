/*
 * Hands the scaler's reports straight on to the status window, which it holds by reference and
 * which must therefore outlive it. It keeps no state, and its pauses go to the program's global
 * functions of the same names.
 */
#include "StatusShrinkReport.h"

#include "common/SettleUI.h"
#include "status/Unit2.h"

#include <QLabel>
#include <QPixmap>

void ShowPreviewPicture(TForm2& form2, const Bitmap& picture) {
    form2.Image1->setPixmap(QPixmap::fromImage(picture.ToImage()));
    // Setting the pixmap only schedules a paint; this one happens before the call returns.
    form2.Image1->repaint();
}

void StatusShrinkReport::SetProgressMax(int maximum) {
    Form2.SetProgressMax(maximum);
}

void StatusShrinkReport::SetProgress(int position) {
    Form2.SetProgress(position);
}

void StatusShrinkReport::SetActivityText(const QString& text) {
    Form2.Label7->setText(text);
}

bool StatusShrinkReport::StatusVisible() {
    return Form2.isVisible();
}

void StatusShrinkReport::ProcessMessages() {
    ::ProcessMessages();
}

void StatusShrinkReport::ShowPreview(const Bitmap& thumbnail) {
    ShowPreviewPicture(Form2, thumbnail);
}

void StatusShrinkReport::SettleUI() {
    ::SettleUI();
}

#include "BatchRun.h"

#include "browser/BrowserControl.h"
#include "common/AddressList.h"
#include "common/Error.h"
#include "common/ErrorBox.h"
#include "common/MainTabs.h"
#include "common/SettleUI.h"
#include "imaging/ImageFiles.h"
#include "imaging/ShrinkBitmap.h"
#include "imaging/WindowCapture.h"
#include "run/OutputName.h"
#include "status/StatusShrinkReport.h"
#include "status/Unit2.h"
#include "winsweep/ForeignWindowSweep.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <cstdio>

namespace {
constexpr int PauseBeforeNextPageMs = 500;

// The blank page is what the browser shows between runs, and a run never
// takes it for a finished page; a line of the list naming it gets an empty
// page of its own instead, and so a white thumbnail.
QString AddressToLoad(const QString& listed) {
    if (QUrl::fromUserInput(listed) == QUrl(BrowserControl::BlankPage)) {
        return QStringLiteral("data:text/html,");
    }
    return listed;
}
} // namespace

BatchRun::BatchRun(const RunControls& controls) : controls_(controls) {
    controls_.Form2->OnClosed = [this] {
        runActive_ = false;
        screenAwake_.Release();
    };
}

// The status window outlives the run; closed later, it must not call into it.
BatchRun::~BatchRun() {
    controls_.Form2->OnClosed = nullptr;
}

void BatchRun::Button1Click() {
    if (AddressCount(*controls_.Memo1) == 0) {
        ShowMessageBox(QStringLiteral("Adres listesi boş: önce adresleri girin."));
        return;
    }
    if (controls_.Sweep != nullptr) {
        controls_.Sweep->SnapshotWindows();
    }
    controls_.PageControl1->setCurrentIndex(BrowserTab);
    CurrentIndex = 0;
    NavigateToCurrentAddress();
    runActive_ = true;
    screenAwake_.Hold();
    controls_.Form2->show();
}

void BatchRun::WebBrowser1ProgressChange(int Progress, int ProgressMax) {
    if (PageBusy) {
        return;
    }
    ShowLoadingProgress(Progress, ProgressMax);
    SettleUI();
    if (controls_.Sweep != nullptr) {
        controls_.Sweep->CloseForeignWindows();
    }
    // A progress event handled inside the pause may have taken the page.
    if (!PageIsComplete(Progress, ProgressMax)) {
        return;
    }
    PageBusy = true;
    Stage("complete");
    try {
        ProcessPage();
    } catch (const FileNameError& error) {
        SkipAddressAfterError(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        AbandonRunAfterError(QString::fromUtf8(error.what()));
        return;
    }
    PageBusy = false;
}

void BatchRun::ShowLoadingProgress(int Progress, int ProgressMax) {
    TForm2& form2 = *controls_.Form2;
    form2.SetProgressMax(ProgressMax);
    form2.SetProgress(Progress);
    form2.Label7->setText(QStringLiteral("Taranan: ") + AddressAt(*controls_.Memo1, CurrentIndex));
    form2.Label1->setText(QStringLiteral("İşlenen Adres: %1/%2")
                              .arg(CurrentIndex + 1)
                              .arg(AddressCount(*controls_.Memo1)));
}

bool BatchRun::PageIsComplete(int Progress, int ProgressMax) const {
    return !PageBusy && runActive_ && Progress == 0 && ProgressMax == 0 &&
           controls_.WebBrowser1->LocationURL() != BrowserControl::BlankPage &&
           controls_.WebBrowser1->ReadyState() == BrowserControl::ReadyStateComplete;
}

void BatchRun::ProcessPage() {
    TForm2& form2 = *controls_.Form2;
    const std::string path = MakeOutputName(AddressAt(*controls_.Memo1, CurrentIndex).toStdString(),
                                            controls_.Edit3->text().toStdString());

    // The status window must not be in the picture.
    form2.hide();
    SettleUI();
    SettleUI();
    if (controls_.Sweep != nullptr) {
        controls_.Sweep->CloseForeignWindows();
    }
    Bitmap capture;
    CaptureWindow(controls_.WebBrowser1->Window(), capture);
    Stage("captured");

    form2.Label2->setText(QStringLiteral("Kaydedilen: ") +
                          QString::fromStdString(DisplayedJpegName(path)));
    form2.Label3->setText(QStringLiteral("Boyut: ") + controls_.Edit1->text() +
                          QStringLiteral("x") + controls_.Edit2->text());
    SettleUI();
    form2.show();
    SettleUI();

    Bitmap thumbnail;
    const int height = ReadInteger(*controls_.Edit2);
    const int width = ReadInteger(*controls_.Edit1);
    StatusShrinkReport report(form2);
    ShrinkBitmap(capture, thumbnail, width, height, report);
    Stage("shrunk");
    SettleUI();
    SettleUI();
    SettleUI();
    if (!runActive_) {
        // Closed by the user: a half-white thumbnail would replace a good one.
        return;
    }

    const Bitmap preview = thumbnail;
    ShowPreviewPicture(form2, preview);
    SettleUI();
    WriteBmpFile(preview, path);
    Stage("bmp");
    ConvertBmpToJpeg(path);
    std::remove(path.c_str());
    Stage("jpeg");
    SettleUI();
    SleepMilliseconds(PauseBeforeNextPageMs);
    GoToNextAddress();
}

void BatchRun::GoToNextAddress() {
    ++CurrentIndex;
    Stage("done");
    if (!runActive_) {
        return;
    }
    if (CurrentIndex < AddressCount(*controls_.Memo1)) {
        NavigateToCurrentAddress();
    }
    if (CurrentIndex == AddressCount(*controls_.Memo1)) {
        FinishRun();
    }
}

void BatchRun::NavigateToCurrentAddress() {
    controls_.WebBrowser1->Navigate(AddressToLoad(AddressAt(*controls_.Memo1, CurrentIndex)));
}

void BatchRun::FinishRun() {
    controls_.Form2->close();
    controls_.Form2->hide();
    ShowMessageBox(QStringLiteral("İşlem tamamlandı."));
}

// The error is this address's alone (its file name): once the user has seen
// it, the run goes on with the next address.
void BatchRun::SkipAddressAfterError(const QString& message) {
    ShowErrorBox(message);
    GoToNextAddress();
}

void BatchRun::AbandonRunAfterError(const QString& message) {
    ShowErrorBox(message);
    PageBusy = false;
    if (runActive_) {
        controls_.Form2->close();
    }
}

void BatchRun::Stage(const char* stage) const {
    if (OnStage) {
        OnStage(stage);
    }
}

int BatchRun::ReadInteger(const QLineEdit& field) const {
    bool valid = false;
    const int value = field.text().toInt(&valid, 10);
    if (!valid) {
        throw Error(
            QStringLiteral("'%1' is not a valid integer value").arg(field.text()).toStdString());
    }
    return value;
}

#include "BatchRun.h"

#include "browser/BrowserControl.h"
#include "common/AddressList.h"
#include "common/Error.h"
#include "common/ErrorBox.h"
#include "common/MainTabs.h"
#include "common/SettleUI.h"
#include "imaging/FileIo.h"
#include "imaging/ImageFiles.h"
#include "imaging/ShrinkBitmap.h"
#include "imaging/WindowCapture.h"
#include "run/MaximisedWindow.h"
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
#include <utility>

namespace {
constexpr int PauseBeforeNextPageMs = 500;
// A page that moves as it is read is read again, at most this often in all.
constexpr int MostTakes = 3;

// The blank page is what the browser shows between runs, and a run never
// takes it for a finished page; a line of the list naming it gets an empty
// page of its own instead, and so a white thumbnail.
QString AddressToLoad(const QString& listed) {
    if (QUrl::fromUserInput(listed) == QUrl(BrowserControl::BlankPage)) {
        return QStringLiteral("data:text/html,");
    }
    return listed;
}

// The page's picture could not be read (its window minimised, or not on the
// screen): the trouble lies with this page alone, as with a file name.
class CaptureError : public AddressError {
public:
    using AddressError::AddressError;
};
} // namespace

BatchRun::BatchRun(const RunControls& controls) : controls_(controls) {
    // The run itself ends before it closes the window: closed while the run
    // is active, it was closed by the user, or with the main window as the
    // program ends.
    controls_.Form2->OnClosed = [this] {
        if (!runActive_) {
            screenAwake_.Release();
            display_.Release();
            return;
        }
        const bool mainWindowShown = controls_.WebBrowser1->Window().window()->isVisible();
        const RunEnding ending = mainWindowShown ? RunEnding::Stopped : RunEnding::WithProgram;
        if (savingPage_) {
            endingAfterSave_ = ending;
            return;
        }
        EndBeforeTheList(ending);
    };
}

// The status window outlives the run; closed later, it must not call into it.
BatchRun::~BatchRun() {
    controls_.Form2->OnClosed = nullptr;
}

void BatchRun::Button1Click() {
    startPressed_ = true;
    if (AddressCount(*controls_.Memo1) == 0) {
        const QString message = QStringLiteral("Adres listesi boş: önce adresleri girin.");
        if (BoxesShown()) {
            ShowMessageBox(message);
        }
        TellRunEnded(RunEnding::NotStarted, message);
        return;
    }
    // Before the snapshot: the claim's window is one of the program's own.
    if (!display_.Claim()) {
        const QString message =
            QStringLiteral("Bu ekranda başka bir Sayfoto çalışması sürüyor: iki çalışma "
                           "birbirinin pencerelerini kapatır. Öteki bitince yeniden başlatın "
                           "ya da her çalışmayı kendi ekranında başlatın.");
        if (BoxesShown()) {
            ShowErrorBox(message);
        }
        TellRunEnded(RunEnding::DisplayInUse, message);
        return;
    }
    if (controls_.Sweep != nullptr) {
        controls_.Sweep->SnapshotWindows();
    }
    controls_.PageControl1->setCurrentIndex(BrowserTab);
    CurrentIndex = 0;
    addressesTold_ = 0;
    // The first page, like every later one, is laid out in the maximised window.
    if (!ShowStatusWindow()) {
        // Closed before the main window was maximised.
        TellUnfinished();
        TellRunEnded(RunEnding::Stopped);
        return;
    }
    runActive_ = true;
    screenAwake_.Hold();
    NavigateToCurrentAddress();
}

// Showing the status window maximises the main window (and brings it back
// when it was minimised); the window manager gives it its size a moment
// later. False when the status window was closed meanwhile.
bool BatchRun::ShowStatusWindow() {
    controls_.Form2->show();
    WaitForMaximisedSize(*controls_.WebBrowser1->Window().window());
    return controls_.Form2->isVisible();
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
    } catch (const AddressError& error) {
        SkipAddressAfterError(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        AbandonRunAfterError(QString::fromUtf8(error.what()));
        return;
    }
    PageBusy = false;
}

// The program ends (its main window closed, the event loop ended): a run
// still going on ends here, and so does one asked for that never began.
void BatchRun::ProgramEnding(bool runAsked) {
    if (runActive_ || (runAsked && !startPressed_)) {
        EndBeforeTheList(RunEnding::WithProgram);
    }
}

void BatchRun::ProgramEndingAtOnce(bool runAsked) {
    if (runActive_ || (runAsked && !startPressed_)) {
        runActive_ = false;
        TellUnfinished();
        TellRunEnded(RunEnding::WithProgram);
    }
}

void BatchRun::EndBeforeTheList(RunEnding ending) {
    runActive_ = false;
    screenAwake_.Release();
    display_.Release();
    TellUnfinished();
    TellRunEnded(ending);
}

void BatchRun::BrowserFailed(const QString& message) {
    if (runActive_ && !PageBusy) {
        AbandonRunAfterError(message);
    }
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
    const QString address = AddressAt(*controls_.Memo1, CurrentIndex);
    const std::string path =
        MakeOutputName(address.toStdString(), controls_.Edit3->text().toStdString());
    const Bitmap capture = CapturePage(address);
    ShowFileAndSize(path);
    Bitmap thumbnail;
    const int height = ReadInteger(*controls_.Edit2);
    const int width = ReadInteger(*controls_.Edit1);
    StatusShrinkReport report(*controls_.Form2);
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
    ShowPreviewPicture(*controls_.Form2, preview);
    // From here the thumbnail is written: closed in this pause, the run ends
    // once the file is there and has been told.
    savingPage_ = true;
    SettleUI();
    SaveThumbnail(preview, path);
    TellAddressEnded(JpegNameOf(path), {});
    if (const std::optional<RunEnding> ending = SavingOver()) {
        EndBeforeTheList(*ending);
        return;
    }
    SettleUI();
    SleepMilliseconds(PauseBeforeNextPageMs);
    GoToNextAddress();
}

// The browser's window as the screen shows it, with the status window hidden
// and foreign windows asked to close. The pauses come first: the page is
// read from the screen right after the browser has seen it stand still, so
// that a page that keeps moving (slides) is taken whole.
Bitmap BatchRun::CapturePage(const QString& address) {
    controls_.Form2->hide();
    SettleUI();
    SettleUI();
    if (controls_.Sweep != nullptr) {
        controls_.Sweep->CloseForeignWindows();
    }
    Bitmap capture;
    for (int take = 1;; ++take) {
        controls_.WebBrowser1->AwaitStillMoment();
        if (!CaptureWindow(controls_.WebBrowser1->Window(), capture)) {
            throw CaptureError(
                QStringLiteral("Sayfanın resmi alınamadı: %1").arg(address).toStdString());
        }
        // A page that began to move as it was read (the next slide sliding
        // in) is read again at its next still moment.
        if (take == MostTakes || controls_.WebBrowser1->StayedStill()) {
            break;
        }
    }
    Stage("captured");
    return capture;
}

void BatchRun::ShowFileAndSize(const std::string& path) {
    TForm2& form2 = *controls_.Form2;
    form2.Label2->setText(QStringLiteral("Kaydedilen: ") +
                          QString::fromStdString(DisplayedJpegName(path)));
    form2.Label3->setText(QStringLiteral("Boyut: ") + controls_.Edit1->text() +
                          QStringLiteral("x") + controls_.Edit2->text());
    SettleUI();
    form2.show();
    SettleUI();
}

// The BMP file lives only until its JPEG is written, or its writing has
// failed: no file of a page is left half done. It has a name of its own:
// never a user's file, nor that of another run whose page has the same name.
void BatchRun::SaveThumbnail(const Bitmap& preview, const std::string& path) {
    const TemporaryFile bmp(WriteBmpFileBeside(preview, path));
    Stage("bmp");
    ConvertBmpToJpeg(bmp.Path(), JpegNameOf(path));
    Stage("jpeg");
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
    runActive_ = false;
    controls_.Form2->close();
    controls_.Form2->hide();
    if (BoxesShown()) {
        ShowMessageBox(QStringLiteral("İşlem tamamlandı."));
    }
    TellRunEnded(RunEnding::Completed);
}

// The error is this address's alone (its file name, its picture): once the
// user has seen it, the run goes on with the next address. The status window,
// hidden for a capture, comes back first, and with it the maximised main window.
void BatchRun::SkipAddressAfterError(const QString& message) {
    const std::optional<RunEnding> closed = SavingOver();
    if (runActive_ && !closed) {
        ShowStatusWindow();
    }
    TellAddressEnded({}, message);
    if (BoxesShown()) {
        ShowErrorBox(message);
    }
    if (closed) {
        EndBeforeTheList(*closed);
        return;
    }
    GoToNextAddress();
}

void BatchRun::AbandonRunAfterError(const QString& message) {
    SavingOver(); // the run ends here, closed meanwhile or not
    TellAddressEnded({}, message);
    if (BoxesShown()) {
        ShowErrorBox(message);
    }
    PageBusy = false;
    if (runActive_) {
        runActive_ = false;
        controls_.Form2->close();
        TellUnfinished();
        TellRunEnded(RunEnding::Abandoned);
    }
}

std::optional<RunEnding> BatchRun::SavingOver() {
    savingPage_ = false;
    return std::exchange(endingAfterSave_, std::nullopt);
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

bool BatchRun::BoxesShown() const {
    return Listener == nullptr || Listener->BoxesShown();
}

// Only while the run is active: once it has ended, by the user's hand too,
// nothing more is told of it.
void BatchRun::TellAddressEnded(const std::string& jpegPath, const QString& error) {
    if (Listener == nullptr || !runActive_) {
        return;
    }
    AddressEnd end;
    end.number = CurrentIndex + 1;
    end.address = AddressAt(*controls_.Memo1, CurrentIndex);
    end.file = QString::fromStdString(jpegPath);
    end.failure = controls_.WebBrowser1->ShownFailure();
    end.error = error;
    addressesTold_ = CurrentIndex + 1;
    Listener->AddressEnded(end);
}

// Every address of the list the run has not told of: the run ended before
// they did.
void BatchRun::TellUnfinished() {
    if (Listener == nullptr) {
        return;
    }
    const int count = AddressCount(*controls_.Memo1);
    for (int index = addressesTold_; index < count; ++index) {
        AddressEnd end;
        end.number = index + 1;
        end.address = AddressAt(*controls_.Memo1, index);
        end.unfinished = true;
        Listener->AddressEnded(end);
    }
    addressesTold_ = count;
}

void BatchRun::TellRunEnded(RunEnding ending, const QString& message) const {
    if (Listener != nullptr) {
        Listener->RunEnded(ending, message);
    }
}

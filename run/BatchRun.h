#pragma once

#include "imaging/Bitmap.h"
#include "run/DisplayClaim.h"
#include "run/RunListener.h"
#include "run/ScreenSaverInhibition.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class BrowserControl;
class ForeignWindowSweep;
class TForm2;

// The controls and services of the two windows that a run works with.
struct RunControls {
    QPlainTextEdit* Memo1 = nullptr; // the address list
    QLineEdit* Edit1 = nullptr;      // thumbnail width
    QLineEdit* Edit2 = nullptr;      // thumbnail height
    QLineEdit* Edit3 = nullptr;      // output folder
    QTabWidget* PageControl1 = nullptr;
    BrowserControl* WebBrowser1 = nullptr;
    TForm2* Form2 = nullptr;
    ForeignWindowSweep* Sweep = nullptr; // none where the desktop cannot be read
};

// The batch run: Start loads the first address, and from then on every
// progress event of the browser comes here. When a page has finished loading
// it is captured, shrunk and saved, and the next address is loaded, until the
// list is done. There is no loop of its own: the browser's events drive it.
class BatchRun {
public:
    explicit BatchRun(const RunControls& controls);
    ~BatchRun();

    // The Start button.
    void Button1Click();

    // The browser's progress event.
    void WebBrowser1ProgressChange(int Progress, int ProgressMax);

    // The browser can load no more pages: the run ends with its message.
    void BrowserFailed(const QString& message);

    // The program is ending. A run still going on ends with it, as does one
    // that `runAsked` (the command line) and that never began.
    void ProgramEnding(bool runAsked);
    // The same when the program ends at once, its display gone: only the
    // listener is told, as nothing else can be undone any more.
    void ProgramEndingAtOnce(bool runAsked);

    // The address being loaded or processed (0-based).
    int CurrentIndex = 0;
    // True while a finished page is processed; progress events are ignored then.
    bool PageBusy = false;

    // Told when a page's processing reaches each of its stages, for measuring
    // a run: "complete", "captured", "shrunk", "bmp", "jpeg", "done".
    std::function<void(const char* stage)> OnStage;

    // Told how each address and the run end; none when nobody asked.
    RunListener* Listener = nullptr;

    // Whether the desktop's screen saver has answered the run's request to
    // keep the screen awake, and the run still holds it.
    bool KeepsTheScreenAwake() const { return screenAwake_.IsHeld(); }

private:
    void ShowLoadingProgress(int Progress, int ProgressMax);
    bool PageIsComplete(int Progress, int ProgressMax) const;
    bool ShowStatusWindow();
    void ProcessPage();
    Bitmap CapturePage(const QString& address);
    void ShowFileAndSize(const std::string& path);
    void SaveThumbnail(const Bitmap& preview, const std::string& path);
    void GoToNextAddress();
    void NavigateToCurrentAddress();
    void SkipAddressAfterError(const QString& message);
    void AbandonRunAfterError(const QString& message);
    void FinishRun();
    int ReadInteger(const QLineEdit& field) const;
    void Stage(const char* stage) const;
    bool BoxesShown() const;
    void TellAddressEnded(const std::string& jpegPath, const QString& error);
    void EndBeforeTheList(RunEnding ending);
    // The page's thumbnail is written or has failed: the ending the run was
    // asked for meanwhile, if any.
    std::optional<RunEnding> SavingOver();
    void TellUnfinished();
    void TellRunEnded(RunEnding ending, const QString& message = {}) const;

    RunControls controls_;
    // Between Start and the closing of the status window, by the run or by
    // the user; a run that is no longer active writes and loads nothing more.
    bool runActive_ = false;
    bool startPressed_ = false; // since the program started
    int addressesTold_ = 0;     // the listener has been told of the list up to here
    // From the pause before a page's thumbnail is written until it has been
    // told: a close then ends the run after it (endingAfterSave_).
    bool savingPage_ = false;
    std::optional<RunEnding> endingAfterSave_;
    // Held while the run is active, released with the status window's close.
    ScreenSaverInhibition screenAwake_;
    DisplayClaim display_;
};

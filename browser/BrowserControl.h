#pragma once

#include "browser/FailureReason.h"

#include <QLatin1String>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the program relies on from the embedded web browser: load an address,
// read where it is and whether it has finished, the window that shows the
// page, and its progress events.
class BrowserControl {
public:
    // ReadyState once the page has stopped loading (successfully or not).
    static constexpr int ReadyStateComplete = 4;
    static constexpr int ReadyStateLoading = 1;
    // The empty page the browser shows between runs.
    static constexpr QLatin1String BlankPage{"about:blank"};

    virtual ~BrowserControl() = default;

    // Starts loading `address`; returns at once, the page loads while the
    // event loop runs. An address that names no page (an empty line, a
    // script) loads a page that says so.
    virtual void Navigate(const QString& address) = 0;

    // The address of the page shown; BlankPage for the blank page.
    virtual QString LocationURL() const = 0;

    virtual int ReadyState() const = 0;

    // The window whose on-screen picture is the page.
    virtual QWidget& Window() = 0;

    // Waits, briefly, for a moment the finished page does not move, so that
    // its picture is read from the screen right after: a page that keeps
    // moving (slides) is then taken whole.
    virtual void AwaitStillMoment() {}
    // Whether the page has not moved since the still moment awaited last:
    // asked once its picture is read, so that a page that began to move
    // meanwhile (the next slide sliding in) is read again.
    virtual bool StayedStill() { return true; }

    // Progress events: repeated while a page loads, then exactly one with both
    // values 0 once loading has stopped.
    std::function<void(int Progress, int ProgressMax)> OnProgressChange;

    // The browser cannot go on loading pages (a page holds its renderer and
    // the renderer cannot be ended): no further progress event will come.
    std::function<void(const QString& message)> OnFailure;

    // Why the page shown for the last address navigated to is not a page of
    // its own: the program's page saying the address could not be opened, or
    // the engine's page saying it could not be reached. Nothing for a page the
    // address brought (a server's own error page included).
    std::optional<FailureReason> ShownFailure() const { return shownFailure_; }

    // Whether OnFailure has been told: the engine is held for good, and
    // tearing it down would wait for it for ever.
    bool HeldForGood() const { return heldForGood_; }

protected:
    void ReportProgress(int progress, int progressMax) {
        if (OnProgressChange) {
            OnProgressChange(progress, progressMax);
        }
    }
    void ReportFailure(const QString& message) {
        heldForGood_ = true;
        if (OnFailure) {
            OnFailure(message);
        }
    }

    void NoteShownFailure(std::optional<FailureReason> reason) { shownFailure_ = reason; }

private:
    std::optional<FailureReason> shownFailure_;
    bool heldForGood_ = false;
};

#pragma once

#include "browser/BrowserControl.h"
#include "browser/DocumentWatch.h"
#include "browser/FailurePage.h"
#include "browser/LatestOnly.h"
#include "browser/RendererEnding.h"
#include "browser/RequestTracker.h"
#include "browser/SettleWait.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

class QWebEngineLoadingInfo;
class QWebEngineView;
class QWebEngineProfile;
class SilentWebPage;

// The embedded web browser: a web engine view filling this widget, seen by the
// program through BrowserControl. The engine's load signals become progress
// events: (percent, 100) while a page loads, then one (0, 0) once the page
// has loaded and settled, with ReadyState() 4 until the next load starts.
//
// Every address ends in a picture of its own. Which document the view shows
// is the engine's word (its load events) and the document's own stamp, never
// a comparison of addresses. A page is reported once it has been drawn and
// has stopped changing; a page that never stops is taken after a while; a
// page still loading when its time limit has passed is stopped and taken as
// drawn; an address that brings no page, or whose page never answers, shows
// the program's own page that says so and why.
class TWebBrowser : public QWidget, public BrowserControl {
    Q_OBJECT
public:
    static constexpr int PageTimeLimitMs = 60000;

    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString& address) override;
    QString LocationURL() const override;
    int ReadyState() const override;
    QWidget& Window() override { return *this; }

    // How long a page may load before it is stopped and taken as drawn; the
    // program keeps PageTimeLimitMs, tests shorten it.
    void SetPageTimeLimit(int milliseconds) { pageLimit_.setInterval(milliseconds); }

    // The engine's view, for tests that look inside the page.
    QWebEngineView& View() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the address asked for stands. Every phase that waits for the
    // engine or the page ends by itself within a bound.
    enum class Phase {
        Finished,         // reported; the page is held still
        CheckingRenderer, // before a load: does the renderer still answer?
        EndingRenderer,   // ending a renderer that did not answer
        Loading,          // the engine loads (the page's time limit runs)
        Committing,       // the load ended: is a new document shown?
        Stopping,         // the time limit has passed: stopped, page asked
        Settling,         // the document is shown: waiting until it is still
    };
    // What is being loaded for the address.
    enum class Attempt { Address, EmptyPage, FailurePage };

    // Engine events.
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void LoadProgress(int percent);
    void UrlChanged();
    void RenderProcessTerminated();

    // Transitions.
    void CheckRenderer();
    void StartLoading(const QUrl& url, Attempt attempt);
    void LoadStarted();
    void LoadEnded(const QWebEngineLoadingInfo& info);
    void DocumentCommitted();
    void Settled();
    void EndHungPage();
    void PageTimeLimitReached();
    void CheckLoadingRenderer();
    void EndRenderer(std::function<void()> then);
    void RetryOrFail();
    void ShowFailure(FailureReason reason);
    void ReportLoadStopped();

    bool IsShownDocumentNew(const DocumentState& state) const;
    void StopWaiting();

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    SilentWebPage* page_;
    RequestTracker requests_;
    DocumentWatch watch_;
    SettleWait settle_;
    RendererEnding rendererEnding_;
    QTimer pageLimit_;
    QTimer loadingCheck_;
    LatestOnly latestNavigation_;

    Phase phase_ = Phase::Finished;
    Attempt attempt_ = Attempt::Address;
    QString requestedAddress_;
    QUrl target_;                       // what the address loads
    QUrl loading_;                      // what is being loaded for it now
    DocumentState shownBefore_;         // the document shown when the load began
    bool engineStartedLoading_ = false; // since the program's load was issued
    bool engineMovedView_ = false;      // ... the view's address changed
    bool loadReissued_ = false;         // ... and the load was issued once more
    bool reloadedForNewSize_ = false;   // the page was set up for another size
    int documentsCommitted_ = 0;        // for this address, the page's own moves included
    int reloadsLeft_ = 0;
};

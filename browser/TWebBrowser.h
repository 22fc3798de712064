#pragma once

#include "browser/BrowserControl.h"
#include "browser/DocumentWatch.h"
#include "browser/FailurePage.h"
#include "browser/LatestOnly.h"
#include "browser/LoadPhase.h"
#include "browser/RequestFollower.h"
#include "browser/SettleWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineView;
class QWebEngineProfile;
class RendererHandle;
class RequestStarts;
class SilentWebPage;

// The embedded web browser: a web engine view filling this widget, seen by the
// program through BrowserControl. The engine's load signals become progress
// events: (percent, 100) while a page loads, then one (0, 0) once the page
// has loaded and settled, with ReadyState() 4 until the next load starts.
// Every event is delivered from the event queue, never from inside the
// engine's own signals.
//
// Every address ends in a picture of its own. Which document the view shows
// is the engine's word (its load events) and the document's own stamp, never
// a comparison of addresses. A page is reported once it has been drawn and
// has settled; a page that never settles is taken after a while; a page
// still loading when its time limit has passed is stopped and taken as
// drawn; an address that brings no page, or whose page never answers, shows
// the program's own page that says so and why. A renderer that answers no
// question (a script that never yields) is ended and the address loaded once
// more in a new one; where the renderer cannot be ended (the engine runs it
// inside the program), OnFailure says that no page can be loaded any more.
class TWebBrowser : public QWidget, public BrowserControl {
    Q_OBJECT
public:
    static constexpr int PageTimeLimitMs = 60000;
    // A page that neither settles nor stops asking for its content is taken
    // as it stands this long after its load or its last request for content,
    // within its time limit.
    static constexpr int SettleLimitMs = 8000;
    // A renderer may take this long to answer a question.
    static constexpr int RendererAnswerLimitMs = 3000;

    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString& address) override;
    QString LocationURL() const override;
    int ReadyState() const override;
    QWidget& Window() override { return *this; }

    // How long a page may load before it is stopped and taken as drawn; the
    // program keeps PageTimeLimitMs, tests shorten it.
    void SetPageTimeLimit(int milliseconds) { pageTimeLimitMs_ = milliseconds; }
    // How long the renderer may take to answer one question (two unanswered
    // make it hung); the program keeps RendererAnswerLimitMs.
    void SetRendererAnswerLimit(int milliseconds) { watch_.SetAnswerLimit(milliseconds); }

    // The engine's view, for tests that look inside the page.
    QWebEngineView& View() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Phase = LoadPhase;
    // What is being loaded for the address.
    enum class Attempt { Address, EmptyPage, FailurePage };

    // What the engine does, as the adapter relies on it (measured on Qt
    // WebEngine 6.4.2, Debian 12, and 6.8.2, Debian 13):
    // - Its signals and script answers come from inside its own callbacks: a
    //   load or a report from there would re-enter it, so every step that
    //   follows one goes through the event queue.
    // - A new fragment of the document shown loads nothing: the engine only
    //   moves the view, and says so by urlChanged, which comes only when the
    //   address shown changes; now and then it drops such a move altogether.
    // - loadingChanged says where a load started and how it ended, and
    //   whether what it committed is the engine's own error page; a load
    //   stopped or dropped may have committed a document before, which only
    //   the document's stamp tells.
    // - A renderer held by a script that never yields answers no script,
    //   and its page loads nothing; the renderer's process can be ended from
    //   outside, after which renderProcessTerminated comes within
    //   milliseconds and the next load gets a new renderer.
    // - Every request a page makes passes the request interceptor as it
    //   starts, a socket's and an event stream's too; what ends it is seen
    //   only by the document.

    // For the address asked for, from Navigate on.
    struct ForAddress {
        QString requested;
        QUrl target;         // what the address loads
        int retriesLeft = 0; // loads in a new renderer after one was lost
        bool reloadedForNewSize = false;
        int pageMoves = 0;         // loads the page started by itself
        DocumentState shownBefore; // the document shown when the program's load began
        QElapsedTimer sinceNavigate;
    };
    // For the load under way, from the program's load on.
    struct ForLoad {
        Attempt attempt = Attempt::Address;
        QUrl url;
        bool engineStarted = false;      // the engine said it began a load
        bool viewMovedToAddress = false; // without a load: a new fragment
        bool reissued = false;
    };

    void Enter(Phase phase);
    int DeadlineOf(Phase phase) const;
    void DeadlinePassed();
    // How much longer a page still asking for its content may settle.
    int SettleTimeLeft() const;

    // Engine events.
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void LoadStarted();
    void LoadEnded(const QWebEngineLoadingInfo& info);
    void LoadProgress(int percent);
    void UrlChanged();
    void RenderProcessTerminated();

    // Transitions.
    void StartLoading(const QUrl& url, Attempt attempt);
    void AskLoadingRenderer();
    void DocumentShown();
    void Settled(const DocumentState& state);
    void Judge(FailureReason ifNoDocument, bool stopped);
    void StopLoading();
    void EndRenderer(const std::shared_ptr<RendererHandle>& renderer, std::function<void()> then);
    void RendererEnded();
    void Retry();
    void ShowFailure(FailureReason reason);
    void Report();
    void CannotGoOn();

    // A renderer that did not answer is ended, and the address tried anew.
    std::function<void(const DocumentReading&)> EndSilentAndRetry();
    bool IsShownDocumentNew(const DocumentState& state) const;
    bool IsViewAtLoadingFragment() const;
    void Queue(std::function<void()> step);

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    SilentWebPage* page_;
    RequestFollower requests_;
    std::unique_ptr<RequestStarts> requestStarts_;
    DocumentWatch watch_;
    SettleWait settle_;
    QTimer deadline_;
    QTimer loadingQuestion_; // asks the renderer now and then while loading
    LatestOnly phaseRound_;  // callbacks of a phase that has been left do nothing

    Phase phase_ = Phase::Finished;
    int pageTimeLimitMs_ = PageTimeLimitMs;
    std::function<void()> afterEnding_;
    ForAddress address_;
    ForLoad load_;
};

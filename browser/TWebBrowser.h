#pragma once

#include "browser/BrowserControl.h"
#include "browser/DocumentWatch.h"
#include "browser/FailurePage.h"
#include "browser/LatestOnly.h"
#include "browser/RequestFollower.h"
#include "browser/SettleWait.h"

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
    // A page that keeps changing visibly is taken as it stands after this.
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
    // Where the address asked for stands. Each phase has one deadline,
    // started on entering it; entering a phase drops whatever the phase
    // before was waiting for.
    //
    // Phase           Deadline               Event                          Leads to
    // Finished        none                   Navigate                       AskingRenderer
    // AskingRenderer  two questions, 3 s     an answer                      Loading
    //                 each                   no answer                      EndingRenderer, Loading
    // Loading         the page time limit    the engine starts, progresses  Loading (reported)
    //                                        the load ends with a document  Settling
    //                                        the load ends without one      Judging
    //                                        the view moves to the address
    //                                          (a new fragment)             Settling
    //                                        no answer (asked every 4 s)    EndingRenderer, Retry
    //                                        the renderer gone              EndingRenderer, Retry
    //                                        the deadline                   Judging (stopped)
    // Judging         two questions          a new document                 Settling, or Drawing
    //                                                                         once stopped
    //                                        no new document                Loading the failure
    //                                        page no answer, renderer gone       EndingRenderer,
    //                                        Retry
    // Settling        SettleLimitMs          settled                        Finished, or Loading
    // once
    //                                                                         at the view's new
    //                                                                         size
    //                                        the page loads anew by itself  Loading
    //                                        no answer, renderer gone       EndingRenderer, Retry
    //                                        the deadline                   Finished (as drawn)
    // Drawing         1.5 s                  drawn, or the deadline         Finished
    //                                        no answer, renderer gone       EndingRenderer, Retry
    // EndingRenderer  5 s                    the renderer gone, deadline    the step it was ended
    // for
    //
    // Retry loads the address once more in a new renderer, or, the second
    // time, the failure page "did not answer". A renderer that cannot be
    // ended leaves the browser Finished without a page: OnFailure.
    enum class Phase {
        Finished,
        AskingRenderer,
        Loading,
        Judging,
        Settling,
        Drawing,
        EndingRenderer
    };
    // What is being loaded for the address.
    enum class Attempt { Address, EmptyPage, FailurePage };

    void Enter(Phase phase);
    int DeadlineOf(Phase phase) const;
    void DeadlinePassed();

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

    // For the address asked for.
    QString requestedAddress_;
    QUrl target_;         // what the address loads
    int retriesLeft_ = 0; // loads in a new renderer after one was lost
    bool reloadedForNewSize_ = false;
    int pageMoves_ = 0;         // loads the page started by itself
    DocumentState shownBefore_; // the document shown when the program's load began

    // For the load under way.
    Attempt attempt_ = Attempt::Address;
    QUrl loading_;
    bool engineStartedLoading_ = false;
    bool viewMovedToAddress_ = false; // without a load: a new fragment
    bool loadReissued_ = false;
};

#include "browser/PageLoader.h"

#include "browser/BrowserControl.h"
#include "browser/Clock.h"
#include "browser/EnginePort.h"
#include "browser/FailurePage.h"
#include "browser/PageAddress.h"
#include "browser/RequestFollower.h"
#include "browser/SettleWait.h"
#include "browser/Settler.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstdlib>

// The loader's steps, for finding out why a page was taken as it was:
// QT_LOGGING_RULES="sayfoto.browser.debug=true".
Q_LOGGING_CATEGORY(browserSteps, "sayfoto.browser", QtWarningMsg)

namespace {
// The page shown for an address that leads a page to the blank page.
const QUrl EmptyPage(QStringLiteral("data:text/html,"));

// The renderer's size changed after the document was created: the page's
// scripts may have measured the window before. A fractional scale may round
// a size a pixel either way.
bool CreatedForAnotherSize(const DocumentState& state) {
    if (!state.createdFor || !state.viewport) {
        return false;
    }
    const QSize change = *state.viewport - *state.createdFor;
    return std::abs(change.width()) > 1 || std::abs(change.height()) > 1;
}

constexpr const char* EventNames[] = {"Navigate",       "LoadStarted", "LoadEndedShowing",
                                      "LoadEndedEmpty", "Progress",    "UrlChanged",
                                      "RendererGone",   "Answer",      "NoAnswer",
                                      "Settled",        "QuestionDue", "Deadline"};
static_assert(std::size(EventNames) == LoadEventCount);
} // namespace

const char* NameOf(LoadPhase phase) {
    return RuleOf(phase).name;
}

const char* NameOf(LoadEvent event) {
    return EventNames[static_cast<std::size_t>(event)];
}

PageLoader::PageLoader(EnginePort& engine, DocumentReader& reader, Settler& settler,
                       RequestFollower& requests)
    : engine_(engine), reader_(reader), settler_(settler), requests_(requests) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    // Asked again only once answered: a renderer slow to answer gets its
    // second question before it is judged.
    loadingQuestion_.setSingleShot(true);
    loadingQuestion_.setInterval(LoadingQuestionIntervalMs);
    connect(&deadline_, &QTimer::timeout, this, [this] { Handle({LoadEvent::Deadline}); });
    connect(&loadingQuestion_, &QTimer::timeout, this,
            [this] { Handle({LoadEvent::QuestionDue}); });
}

void PageLoader::Handle(const Event& event) {
    const Step& step = StepFor(phase_, event.on);
    if (step.act == nullptr) {
        qCDebug(browserSteps) << NameOf(event.on) << "ignored in" << NameOf(phase_);
        return;
    }
    qCDebug(browserSteps) << NameOf(event.on) << "in" << NameOf(phase_);
    (this->*step.act)(event);
    if ((step.to & To({phase_})) == 0) {
        ++stepsOffTable_;
        qCWarning(browserSteps) << NameOf(event.on) << "in" << NameOf(step.from) << "led to"
                                << NameOf(phase_) << ", which its row does not name";
    }
}

// --- Phases -----------------------------------------------------------------

void PageLoader::Enter(Phase phase) {
    qCDebug(browserSteps) << NameOf(phase_) << "->" << NameOf(phase);
    phaseRound_.Renew();
    deadline_.stop();
    loadingQuestion_.stop();
    settler_.Stop();
    reader_.Cancel();
    phase_ = phase;
    forPhase_ = ForPhase{};
    if (const int deadline = DeadlineOf(phase); deadline >= 0) {
        deadline_.start(deadline);
    }
}

// A phase without a deadline has -1.
int PageLoader::DeadlineOf(Phase phase) const {
    switch (RuleOf(phase).deadline) {
    case PhaseDeadline::PageTimeLimit: {
        const qint64 left = pageTimeLimitMs_ - address_.sinceNavigate.elapsed();
        const bool given = attempt_.attempt != Attempt::Address || attempt_.inNewRenderer;
        const qint64 least = given ? LeastLoadMs : 0;
        return static_cast<int>(std::max(left, least));
    }
    case PhaseDeadline::SettleLimit:
        return SettleLimitMs;
    case PhaseDeadline::DrawingLimit:
        return SettleWait::DrawingLimitMs;
    case PhaseDeadline::EndReportLimit:
        return EndReportLimitMs;
    case PhaseDeadline::None:
        break;
    }
    return -1;
}

// Waits on the page shown; its end, or its renderer's silence, is an event
// of the phase that waits.
void PageLoader::Wait(SettleUntil until) {
    settler_.Start(until, phaseRound_.Bind([this](const DocumentState& state) {
        Handle({LoadEvent::Settled, {}, 0, false, {state, nullptr}});
    }),
                   phaseRound_.Bind([this](const DocumentReading& reading) {
                       Handle({LoadEvent::NoAnswer, {}, 0, false, reading});
                   }));
}

// Asks the renderer about its document; the answer is an event of the phase
// that asked.
void PageLoader::Ask() {
    reader_.Read(phaseRound_.Bind([this](const DocumentReading& reading) {
        Handle({reading.state ? LoadEvent::Answer : LoadEvent::NoAnswer, {}, 0, false, reading});
    }));
}

// From the event queue, never from inside the engine's signals; dropped once
// the phase it belongs to has been left.
void PageLoader::Queue(std::function<void()> step) {
    QTimer::singleShot(0, this, phaseRound_.Bind(std::move(step)));
}

// --- A new address: is the renderer of the page shown still answering? -----

// A renderer held by a script that never yields would never load the next
// page of its site: it is ended first, and the page gets a new one.
void PageLoader::StartAddress(const Event& event) {
    const std::optional<QUrl> url = PageUrlOf(event.address);
    address_ = ForAddress{};
    address_.requested = event.address;
    address_.target = url ? *url : FailurePage(event.address, FailureReason::NotAPage);
    address_.firstAttempt = url ? Attempt::Address : Attempt::FailurePage;
    address_.shownFailure = url ? std::nullopt : std::optional(FailureReason::NotAPage);
    address_.sinceNavigate.start();
    Enter(Phase::AskingRenderer);
    Ask();
}

void PageLoader::LoadAddress(const Event& event) {
    address_.shownBefore = *event.reading.state;
    StartLoading(address_.target, address_.firstAttempt);
}

void PageLoader::EndRendererThenLoad(const Event& event) {
    EndRenderer(event.reading, AfterEnding::LoadAddress);
}

// A question to a renderer that has gone would go unanswered: the page's
// next renderer is asked.
void PageLoader::AskAgainSoon(const Event&) {
    Queue([this] { Ask(); });
}

// --- Loading ----------------------------------------------------------------

// Until the engine has begun the program's load, the page shown may start no
// load of its own: it would stand for the new address.
void PageLoader::StartLoading(const QUrl& url, Attempt attempt, bool inNewRenderer) {
    qCDebug(browserSteps) << "load" << url.toString().left(80) << int(attempt);
    attempt_ = ForAttempt{attempt, url};
    attempt_.inNewRenderer = inNewRenderer;
    Enter(Phase::Loading);
    if (attempt != Attempt::FailurePage) {
        // A reason noted by an earlier try does not speak for this one.
        address_.shownFailure.reset();
    }
    engine_.RefuseOwnLoads(true);
    loadingQuestion_.start();
    engine_.Load(url);
}

// The engine begins a new document: the program's load, or, once that has
// begun, the page moving itself on (a redirect by script or refresh), which
// counts for the address as many times as allowed. Either way what the new
// document asks for as it loads is followed from here.
void PageLoader::EngineBeganLoad(const Event&) {
    if (attempt_.engineStarted) {
        ++attempt_.pageMoves;
    }
    attempt_.engineStarted = true;
    requests_.Forget();
    engine_.RefuseOwnLoads(attempt_.pageMoves >= PageMovesAllowed);
    Queue([this] {
        if (OnProgress) {
            OnProgress(0, 100);
        }
    });
}

// A page shown, or being judged, moves itself on: what it moves to is the
// page of the address, within the address's time limit.
void PageLoader::PageLoadsAgain(const Event& event) {
    Enter(Phase::Loading);
    loadingQuestion_.start();
    EngineBeganLoad(event);
}

// A load the page started just before it was taken (before its own loads
// were refused), or after it was stopped at its time limit: the picture is
// of the page as it was.
void PageLoader::StopPagesOwnLoad(const Event&) {
    engine_.Stop();
}

void PageLoader::ReportPercent(const Event& event) {
    Queue([this, percent = event.percent] {
        if (OnProgress) {
            OnProgress(percent, 100);
        }
    });
}

void PageLoader::DocumentLoaded(const Event& event) {
    if (event.errorPage) {
        address_.shownFailure = FailureReason::Unreachable; // the engine's own page says why
    }
    DocumentShown();
}

void PageLoader::JudgeEmptyLoad(const Event&) {
    Judge(FailureReason::NotAPage, false);
}

// A new address within the document shown (a new fragment) loads nothing:
// the engine only moves the view to the address. The page's own script may
// move the view too, but only a move to the very fragment asked for, within
// the document asked for, before the engine has begun any load, is the
// program's navigation.
void PageLoader::ViewMoved(const Event&) {
    if (attempt_.engineStarted || !IsViewAtLoadingFragment()) {
        return;
    }
    attempt_.viewMovedToAddress = true;
    DocumentShown();
}

bool PageLoader::IsViewAtLoadingFragment() const {
    const QUrl shown = engine_.Url();
    return attempt_.url.hasFragment() && shown.fragment() == attempt_.url.fragment() &&
           shown.adjusted(QUrl::RemoveFragment) == attempt_.url.adjusted(QUrl::RemoveFragment);
}

// The renderer is asked now and then while the page loads whether it still
// answers.
void PageLoader::AskLoadingRenderer(const Event&) {
    Ask();
}

// On rare occasions the engine drops a new fragment of the page shown:
// neither a load nor a move of the view follows, and the load is issued once
// more.
void PageLoader::LoadingRendererAnswered(const Event&) {
    if (!attempt_.engineStarted && !attempt_.viewMovedToAddress && !attempt_.reissued) {
        qCDebug(browserSteps) << "load noticed by nobody; issued again";
        attempt_.reissued = true;
        engine_.Load(attempt_.url);
    }
    loadingQuestion_.start();
}

// The page's time limit has passed: what it has drawn by now is taken.
void PageLoader::StopAtTimeLimit(const Event&) {
    engine_.RefuseOwnLoads(true); // a page reloading itself would start over
    engine_.Stop();
    Judge(FailureReason::Unreachable, true);
}

bool PageLoader::IsShownDocumentNew(const DocumentState& state) const {
    return state.stamp != address_.shownBefore.stamp ||
           (state.stamp && state.ownNavigations > address_.shownBefore.ownNavigations);
}

// --- Judging: the load ended without saying it showed a document ------------

void PageLoader::Judge(FailureReason ifNoDocument, bool stopped) {
    Enter(Phase::Judging);
    forPhase_.ifNoDocument = ifNoDocument;
    forPhase_.stopped = stopped;
    Ask();
}

void PageLoader::JudgeDocument(const Event& event) {
    const bool stopped = forPhase_.stopped;
    if (!IsShownDocumentNew(*event.reading.state) &&
        !(stopped && attempt_.viewMovedToAddress && !attempt_.engineStarted)) {
        // (The view moved to the fragment asked for and no load began: the
        // program's new fragment, even where the document did not count it
        // as the program's, as it now and then does not.)
        ShowFailure(forPhase_.ifNoDocument);
    } else if (!stopped) {
        DocumentShown();
    } else {
        Enter(Phase::Drawing);
        Wait(SettleUntil::Drawn);
    }
}

// --- Settling ---------------------------------------------------------------

// A document is shown for the address: it is taken once it has settled. A
// page that moved itself to the blank page is shown as an empty page of its
// own, since the blank page is what the browser shows between runs.
void PageLoader::DocumentShown() {
    qCDebug(browserSteps) << "document shown" << engine_.Url().toString().left(80);
    if (attempt_.attempt == Attempt::Address && engine_.Url() == QUrl(BrowserControl::BlankPage) &&
        address_.target != QUrl(BrowserControl::BlankPage)) {
        StartLoading(EmptyPage, Attempt::EmptyPage);
        return;
    }
    requests_.DocumentLoaded(NowMs());
    Enter(Phase::Settling);
    Wait(SettleUntil::Settled);
}

// A page whose scripts measured the window before its renderer had the
// view's size keeps a layout made for another size: such a page is loaded
// once more, now at the view's size. The renderer learns of a new size late:
// the run's first document, loaded once the window manager has maximised the
// window, is still created at the window's size before (measured under
// openbox, Weston and mutter); the engine passes the new size on once that
// document has been committed.
void PageLoader::TakeSettledPage(const Event& event) {
    const DocumentState& state = *event.reading.state;
    if (!address_.reloadedForNewSize && CreatedForAnotherSize(state)) {
        qCDebug(browserSteps) << "created for" << *state.createdFor << "now" << *state.viewport
                              << "; loaded again";
        address_.reloadedForNewSize = true;
        address_.shownBefore = state;
        StartLoading(attempt_.url, attempt_.attempt);
        return;
    }
    Report();
}

// A page still asking for its content is still loading: its settle limit
// counts from its last request for content, within its time limit.
void PageLoader::SettleLimitReached(const Event&) {
    const qint64 pageLeft = pageTimeLimitMs_ - address_.sinceNavigate.elapsed();
    const qint64 left = std::min(settler_.LimitExtensionMs(SettleLimitMs), pageLeft);
    if (left > 0) {
        deadline_.start(static_cast<int>(left));
        return;
    }
    Report(); // the page as drawn now
}

void PageLoader::TakeAsDrawn(const Event&) {
    Report();
}

void PageLoader::Report() {
    qCDebug(browserSteps) << "reported" << engine_.Url().toString().left(80);
    Enter(Phase::Finished);
    // The page reported is the one taken: it may not move on by itself.
    engine_.RefuseOwnLoads(true);
    Queue([this] {
        if (OnProgress) {
            OnProgress(0, 0);
        }
    });
}

// --- Renderers lost ---------------------------------------------------------

void PageLoader::EndSilentAndRetry(const Event& event) {
    EndRenderer(event.reading, AfterEnding::Retry);
}

// Ends the renderer that did not answer, then goes on once the engine has
// seen it go (the page then gets a new renderer with its next load). A
// renderer that cannot be ended (the engine runs it inside the program)
// holds the browser for good.
void PageLoader::EndRenderer(const DocumentReading& reading, AfterEnding then) {
    qCDebug(browserSteps) << "end renderer in" << NameOf(phase_);
    if (!engine_.EndRenderer(reading.silentRenderer)) {
        CannotGoOn();
        return;
    }
    Enter(Phase::EndingRenderer);
    forPhase_.afterEnding = then;
}

// The renderer gone while the page was loading or shown: nothing more comes
// from it.
void PageLoader::RendererLost(const Event&) {
    Retry();
}

void PageLoader::GoOn(const Event&) {
    switch (forPhase_.afterEnding) {
    case AfterEnding::LoadAddress:
        StartLoading(address_.target, address_.firstAttempt, true);
        break;
    case AfterEnding::Retry:
        Retry();
        break;
    }
}

void PageLoader::Retry() {
    qCDebug(browserSteps) << "renderer lost; retries left" << address_.retriesLeft;
    if (address_.retriesLeft > 0) {
        --address_.retriesLeft;
        address_.shownBefore = DocumentState{};
        StartLoading(attempt_.url, attempt_.attempt, true);
        return;
    }
    ShowFailure(FailureReason::NoAnswer);
}

void PageLoader::ShowFailure(FailureReason reason) {
    qCDebug(browserSteps) << "failure" << int(reason);
    if (attempt_.attempt == Attempt::FailurePage) {
        Report(); // even the program's own page did not come
        return;
    }
    address_.shownFailure = reason;
    StartLoading(FailurePage(address_.requested, reason), Attempt::FailurePage);
}

void PageLoader::CannotGoOn() {
    qCWarning(browserSteps) << "the page's renderer does not answer and cannot be ended";
    Enter(Phase::Finished);
    engine_.RefuseOwnLoads(true);
    const QString message =
        QStringLiteral("Tarayıcı yanıt vermiyor: %1 adresindeki sayfa tarayıcıyı kilitledi, "
                       "başka sayfa açılamıyor.")
            .arg(address_.requested);
    Queue([this, message] {
        if (OnCannotGoOn) {
            OnCannotGoOn(message);
        }
    });
}

#include "TWebBrowser.h"

#include "browser/PageAddress.h"
#include "browser/RendererHandle.h"
#include "browser/RequestStarts.h"
#include "browser/SilentWebPage.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdlib>

// The adapter's steps, for finding out why a page was taken as it was:
// QT_LOGGING_RULES="sayfoto.browser.debug=true".
Q_LOGGING_CATEGORY(browserSteps, "sayfoto.browser", QtWarningMsg)

namespace {
// A renderer that is lost (it died, or it was ended for not answering) is
// given one more try at the same address.
constexpr int RetriesAfterRendererLost = 1;
// While a page loads, its renderer is asked this often whether it still
// answers: one held by a script in the previous page's unload handler would
// never load the page.
constexpr int LoadingQuestionIntervalMs = 1000;
// The engine notices a renderer's end within milliseconds.
constexpr int EndReportLimitMs = 5000;
// A page may load anew by itself (a script or a refresh moving to another
// address) this often; after that its own loads are refused.
constexpr int PageMovesAllowed = 2;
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

const char* NameOf(LoadPhase phase) {
    return RuleOf(phase).name;
}
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWidget(parent),
      // Off the record: nothing a page stores outlives the program.
      profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)),
      page_(new SilentWebPage(profile_, view_)),
      requestStarts_(std::make_unique<RequestStarts>(requests_)),
      watch_(*page_, requests_, RendererAnswerLimitMs), settle_(watch_, requests_) {
    view_->setPage(page_);
    page_->setUrlRequestInterceptor(requestStarts_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    // Asked again only once answered: a renderer slow to answer gets its
    // second question before it is judged.
    loadingQuestion_.setSingleShot(true);
    loadingQuestion_.setInterval(LoadingQuestionIntervalMs);

    connect(page_, &QWebEnginePage::loadingChanged, this, &TWebBrowser::LoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, &TWebBrowser::LoadProgress);
    connect(page_, &QWebEnginePage::urlChanged, this, &TWebBrowser::UrlChanged);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            &TWebBrowser::RenderProcessTerminated);
    connect(&deadline_, &QTimer::timeout, this, &TWebBrowser::DeadlinePassed);
    connect(&loadingQuestion_, &QTimer::timeout, this, &TWebBrowser::AskLoadingRenderer);
    // Nothing is saved to disk for an address that turns out to be a file.
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

TWebBrowser::~TWebBrowser() {
    Enter(Phase::Finished);
    page_->setUrlRequestInterceptor(nullptr);
    // The page must go before the profile it belongs to.
    delete view_;
    view_ = nullptr;
}

int TWebBrowser::ReadyState() const {
    return phase_ == Phase::Finished ? ReadyStateComplete : ReadyStateLoading;
}

QString TWebBrowser::LocationURL() const {
    const QUrl url = view_->url();
    return url.isEmpty() ? QString(BlankPage) : url.toString();
}

// --- Phases -----------------------------------------------------------------

void TWebBrowser::Enter(Phase phase) {
    qCDebug(browserSteps) << NameOf(phase_) << "->" << NameOf(phase);
    phaseRound_.Renew();
    deadline_.stop();
    loadingQuestion_.stop();
    settle_.Stop();
    watch_.Cancel();
    afterEnding_ = phase == Phase::EndingRenderer ? afterEnding_ : nullptr;
    phase_ = phase;
    if (const int deadline = DeadlineOf(phase); deadline > 0) {
        deadline_.start(deadline);
    }
}

int TWebBrowser::DeadlineOf(Phase phase) const {
    switch (RuleOf(phase).deadline) {
    case PhaseDeadline::PageTimeLimit:
        return pageTimeLimitMs_;
    case PhaseDeadline::SettleLimit:
        return SettleLimitMs;
    case PhaseDeadline::DrawingLimit:
        return SettleWait::DrawingLimitMs;
    case PhaseDeadline::EndReportLimit:
        return EndReportLimitMs;
    case PhaseDeadline::None:
        break;
    }
    return 0;
}

void TWebBrowser::DeadlinePassed() {
    qCDebug(browserSteps) << "deadline of" << NameOf(phase_);
    switch (RuleOf(phase_).atDeadline) {
    case AtDeadline::StopLoading:
        StopLoading();
        break;
    case AtDeadline::ReportAsDrawn:
        if (const int left = phase_ == Phase::Settling ? SettleTimeLeft() : 0; left > 0) {
            deadline_.start(left);
        } else {
            Report(); // the page as drawn now
        }
        break;
    case AtDeadline::GoOn:
        RendererEnded();
        break;
    case AtDeadline::Nothing:
        break;
    }
}

// A page still asking for its content (an application loading its scripts
// behind a loading screen) is still loading: its settle limit counts from its
// last request for content, within the page's time limit.
int TWebBrowser::SettleTimeLeft() const {
    const std::optional<qint64> lastContent = requests_.LastContentStartMs();
    if (!lastContent) {
        return 0;
    }
    const qint64 settleLeft = *lastContent + SettleLimitMs - QDateTime::currentMSecsSinceEpoch();
    const qint64 pageLeft = pageTimeLimitMs_ - address_.sinceNavigate.elapsed();
    return static_cast<int>(std::max<qint64>(0, std::min(settleLeft, pageLeft)));
}

// --- Navigate: is the renderer of the page shown still answering? -----------

// A renderer held by a script that never yields would never load the next
// page of its site: it is ended first, and the page gets a new one.
void TWebBrowser::Navigate(const QString& address) {
    const std::optional<QUrl> url = PageUrlOf(address);
    address_ = ForAddress{};
    address_.requested = address;
    address_.target = url ? *url : FailurePage(address, FailureReason::NotAPage);
    address_.retriesLeft = RetriesAfterRendererLost;
    address_.sinceNavigate.start();
    const Attempt attempt = url ? Attempt::Address : Attempt::FailurePage;
    NoteShownFailure(url ? std::nullopt : std::optional(FailureReason::NotAPage));
    Enter(Phase::AskingRenderer);
    watch_.Read(phaseRound_.Bind([this, attempt](const DocumentReading& reading) {
        if (reading.state) {
            address_.shownBefore = *reading.state;
            StartLoading(address_.target, attempt);
        } else {
            EndRenderer(reading.silentRenderer,
                        [this, attempt] { StartLoading(address_.target, attempt); });
        }
    }));
}

// --- Loading ----------------------------------------------------------------

// Until the engine has begun the program's load, the page shown may start no
// load of its own: it would stand for the new address.
void TWebBrowser::StartLoading(const QUrl& url, Attempt attempt) {
    qCDebug(browserSteps) << "load" << url.toString().left(80) << int(attempt);
    Enter(Phase::Loading);
    load_ = ForLoad{attempt, url};
    if (attempt != Attempt::FailurePage) {
        // A reason noted by an earlier try does not speak for this one.
        NoteShownFailure(std::nullopt);
    }
    requests_.Forget();
    page_->RefuseOwnLoads(true);
    loadingQuestion_.start();
    view_->load(url);
}

void TWebBrowser::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        LoadStarted();
    } else if (phase_ == Phase::Loading) {
        LoadEnded(info);
    }
}

// A load started while the program's load is under way, or while its page
// settles, is the page moving itself on (a redirect by script or refresh): it
// counts for the address, as many times as allowed. One the page started
// just before it was taken, before its own loads were refused, is stopped:
// the picture is of the page reported.
void TWebBrowser::LoadStarted() {
    qCDebug(browserSteps) << "load started in" << NameOf(phase_);
    if (phase_ == Phase::Finished) {
        view_->stop();
        return;
    }
    if (phase_ == Phase::Settling) {
        Enter(Phase::Loading);
        load_.engineStarted = true;
        loadingQuestion_.start();
        ++address_.pageMoves;
    } else if (phase_ != Phase::Loading) {
        return;
    } else if (load_.engineStarted) {
        ++address_.pageMoves;
    }
    load_.engineStarted = true;
    page_->RefuseOwnLoads(address_.pageMoves >= PageMovesAllowed);
    Queue([this] { ReportProgress(0, 100); });
}

void TWebBrowser::LoadProgress(int percent) {
    if (phase_ == Phase::Loading) {
        Queue([this, percent] { ReportProgress(percent, 100); });
    }
}

// The engine says whether the load committed a document: a page, the
// server's own error page, or the engine's error page. A load that was
// stopped may have committed one before it stopped (or been a download, an
// empty answer): the shown document's stamp tells.
void TWebBrowser::LoadEnded(const QWebEngineLoadingInfo& info) {
    qCDebug(browserSteps) << "load ended" << info.status() << info.url() << info.errorCode();
    const bool documentShown =
        info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
         (info.isErrorPage() || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain));
    if (documentShown) {
        if (info.isErrorPage()) {
            NoteShownFailure(FailureReason::Unreachable); // the engine's own page says why
        }
        DocumentShown();
    } else {
        Judge(FailureReason::NotAPage, false);
    }
}

// A new address within the document shown (a new fragment) loads nothing:
// the engine only moves the view to the address. The page's own script may
// move the view too, but only a move to the very fragment asked for, before
// the engine has begun any load, is the program's navigation.
void TWebBrowser::UrlChanged() {
    qCDebug(browserSteps) << "url changed to" << view_->url().toString().left(80) << "in"
                          << NameOf(phase_);
    if (phase_ != Phase::Loading || load_.engineStarted || !IsViewAtLoadingFragment()) {
        return;
    }
    load_.viewMovedToAddress = true;
    loadingQuestion_.stop();
    Queue([this] { DocumentShown(); });
}

// The renderer is asked now and then while the page loads whether it still
// answers. On rare occasions the engine drops a new fragment of the page
// shown: neither a load nor a move of the view follows, and the load is
// issued once more.
void TWebBrowser::AskLoadingRenderer() {
    watch_.Read(phaseRound_.Bind([this](const DocumentReading& reading) {
        if (!reading.state) {
            EndSilentAndRetry()(reading);
            return;
        }
        if (!load_.engineStarted && !load_.viewMovedToAddress && !load_.reissued) {
            qCDebug(browserSteps) << "load noticed by nobody; issued again";
            load_.reissued = true;
            view_->load(load_.url);
        }
        loadingQuestion_.start();
    }));
}

// The page's time limit has passed: what it has drawn by now is taken.
void TWebBrowser::StopLoading() {
    page_->RefuseOwnLoads(true); // a page reloading itself would start over
    view_->stop();
    Judge(FailureReason::Unreachable, true);
}

// The view shows the fragment being loaded: the page shown before may move
// itself anywhere, but not to the very fragment the program asked for.
bool TWebBrowser::IsViewAtLoadingFragment() const {
    return load_.url.hasFragment() && view_->url().fragment() == load_.url.fragment();
}

bool TWebBrowser::IsShownDocumentNew(const DocumentState& state) const {
    return state.stamp != address_.shownBefore.stamp ||
           (state.stamp && state.ownNavigations > address_.shownBefore.ownNavigations);
}

// --- Judging: the load ended without saying it showed a document ------------

void TWebBrowser::Judge(FailureReason ifNoDocument, bool stopped) {
    Enter(Phase::Judging);
    watch_.Read(phaseRound_.Bind([this, ifNoDocument, stopped](const DocumentReading& reading) {
        if (!reading.state) {
            EndSilentAndRetry()(reading);
        } else if (!IsShownDocumentNew(*reading.state) &&
                   !(stopped && load_.viewMovedToAddress && !load_.engineStarted)) {
            // (The view moved to the fragment asked for and no load began:
            // the program's new fragment, even where the document did not
            // count it as the program's, as it now and then does not.)
            ShowFailure(ifNoDocument);
        } else if (!stopped) {
            DocumentShown();
        } else {
            Enter(Phase::Drawing);
            settle_.Start(SettleWait::Until::Drawn,
                          phaseRound_.Bind([this](const DocumentState&) { Report(); }),
                          phaseRound_.Bind(EndSilentAndRetry()));
        }
    }));
}

// --- Settling ---------------------------------------------------------------

// A document is shown for the address: it is taken once it has settled. A
// page that moved itself to the blank page is shown as an empty page of its
// own, since the blank page is what the browser shows between runs.
void TWebBrowser::DocumentShown() {
    qCDebug(browserSteps) << "document shown" << view_->url().toString().left(80);
    if (load_.attempt == Attempt::Address && view_->url() == QUrl(BlankPage) &&
        address_.target != QUrl(BlankPage)) {
        StartLoading(EmptyPage, Attempt::EmptyPage);
        return;
    }
    requests_.DocumentLoaded(QDateTime::currentMSecsSinceEpoch());
    Enter(Phase::Settling);
    settle_.Start(SettleWait::Until::Settled,
                  phaseRound_.Bind([this](const DocumentState& state) { Settled(state); }),
                  phaseRound_.Bind(EndSilentAndRetry()));
}

// A page whose scripts measured the window before its renderer had the
// view's size keeps a layout made for another size: such a page is loaded
// once more, now at the view's size. The renderer learns of a new size late:
// the run's first document, loaded once the window manager has maximised the
// window, is still created at the window's size before (measured under
// openbox, Weston and mutter); the engine passes the new size on once that
// document has been committed.
void TWebBrowser::Settled(const DocumentState& state) {
    if (!address_.reloadedForNewSize && CreatedForAnotherSize(state)) {
        qCDebug(browserSteps) << "created for" << *state.createdFor << "now" << *state.viewport
                              << "; loaded again";
        address_.reloadedForNewSize = true;
        address_.shownBefore = state;
        StartLoading(load_.url, load_.attempt);
        return;
    }
    Report();
}

void TWebBrowser::Report() {
    qCDebug(browserSteps) << "reported" << view_->url().toString().left(80);
    Enter(Phase::Finished);
    // The page reported is the one taken: it may not move on by itself.
    page_->RefuseOwnLoads(true);
    Queue([this] { ReportProgress(0, 0); });
}

// --- Renderers lost ---------------------------------------------------------

std::function<void(const DocumentReading&)> TWebBrowser::EndSilentAndRetry() {
    return [this](const DocumentReading& reading) {
        EndRenderer(reading.silentRenderer, [this] { Retry(); });
    };
}

// Ends the renderer that did not answer, then goes on with `then` once the
// engine has seen it go (the page then gets a new renderer with its next
// load). A renderer that cannot be ended (the engine runs it inside the
// program) holds the browser for good.
void TWebBrowser::EndRenderer(const std::shared_ptr<RendererHandle>& renderer,
                              std::function<void()> then) {
    qCDebug(browserSteps) << "end renderer" << (renderer ? renderer->Pid() : 0) << "in"
                          << NameOf(phase_);
    if (!renderer || !renderer->Held() || !renderer->Kill()) {
        CannotGoOn();
        return;
    }
    afterEnding_ = std::move(then);
    Enter(Phase::EndingRenderer);
}

void TWebBrowser::RenderProcessTerminated() {
    qCDebug(browserSteps) << "renderer terminated in" << NameOf(phase_);
    switch (phase_) {
    case Phase::EndingRenderer:
        // Not from inside the engine's own notification.
        Queue([this] { RendererEnded(); });
        break;
    case Phase::AskingRenderer:
        // A question to it would go unanswered: the next load gets a new one.
        Queue([this] { Navigate(address_.requested); });
        break;
    case Phase::Loading:
    case Phase::Judging:
    case Phase::Settling:
    case Phase::Drawing:
        afterEnding_ = [this] { Retry(); };
        Enter(Phase::EndingRenderer); // nothing more comes from the dead renderer
        Queue([this] { RendererEnded(); });
        break;
    case Phase::Finished:
        break; // the next load gets a new renderer
    }
}

void TWebBrowser::RendererEnded() {
    auto then = std::exchange(afterEnding_, nullptr);
    if (then) {
        then();
    }
}

void TWebBrowser::Retry() {
    qCDebug(browserSteps) << "renderer lost; retries left" << address_.retriesLeft;
    if (address_.retriesLeft > 0) {
        --address_.retriesLeft;
        address_.shownBefore = DocumentState{};
        StartLoading(load_.url, load_.attempt);
        return;
    }
    ShowFailure(FailureReason::NoAnswer);
}

void TWebBrowser::ShowFailure(FailureReason reason) {
    qCDebug(browserSteps) << "failure" << int(reason);
    if (load_.attempt == Attempt::FailurePage) {
        Report(); // even the program's own page did not come
        return;
    }
    NoteShownFailure(reason);
    StartLoading(FailurePage(address_.requested, reason), Attempt::FailurePage);
}

void TWebBrowser::CannotGoOn() {
    qCWarning(browserSteps) << "the page's renderer does not answer and cannot be ended";
    Enter(Phase::Finished);
    page_->RefuseOwnLoads(true);
    const QString message =
        QStringLiteral("Tarayıcı yanıt vermiyor: %1 adresindeki sayfa tarayıcıyı kilitledi, "
                       "başka sayfa açılamıyor.")
            .arg(address_.requested);
    Queue([this, message] { ReportFailure(message); });
}

// --- Events to the program --------------------------------------------------

// From the event queue, never from inside the engine's signals; dropped once
// the phase it belongs to has been left.
void TWebBrowser::Queue(std::function<void()> step) {
    QTimer::singleShot(0, this, phaseRound_.Bind(std::move(step)));
}

// A page laid out for another size (the window being maximised as the run
// starts) is drawn anew before it counts as settled.
void TWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    settle_.NoteResized();
}

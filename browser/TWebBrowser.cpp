#include "TWebBrowser.h"

#include "browser/PageAddress.h"
#include "browser/SilentWebPage.h"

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
// A renderer that dies is given one more try at the same address.
constexpr int ReloadsAfterRendererDied = 1;
// How long a renderer may take to run a trivial script before it is taken
// for hung (a script that never yields).
constexpr int RendererAnswerLimitMs = 3000;
// While a page loads, its renderer is asked this often whether it still
// answers: one held by a script in the previous page's unload handler would
// never load the page.
constexpr int LoadingCheckIntervalMs = 4000;
// A page may move itself on (a script or a refresh moving to another
// address) this often while it settles; after that it is held still.
constexpr int OwnMovesAllowed = 2;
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
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWidget(parent),
      // Off the record: nothing a page stores outlives the program.
      profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)),
      page_(new SilentWebPage(profile_, view_)), watch_(*page_, RendererAnswerLimitMs),
      settle_(watch_, requests_), rendererEnding_(*page_) {
    view_->setPage(page_);
    page_->setUrlRequestInterceptor(&requests_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    pageLimit_.setSingleShot(true);
    pageLimit_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    pageLimit_.setInterval(PageTimeLimitMs);
    loadingCheck_.setInterval(LoadingCheckIntervalMs);

    connect(page_, &QWebEnginePage::loadingChanged, this, &TWebBrowser::LoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, &TWebBrowser::LoadProgress);
    connect(page_, &QWebEnginePage::urlChanged, this, &TWebBrowser::UrlChanged);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            &TWebBrowser::RenderProcessTerminated);
    connect(&pageLimit_, &QTimer::timeout, this, &TWebBrowser::PageTimeLimitReached);
    connect(&loadingCheck_, &QTimer::timeout, this, &TWebBrowser::CheckLoadingRenderer);
    // Nothing is saved to disk for an address that turns out to be a file.
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

TWebBrowser::~TWebBrowser() {
    StopWaiting();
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

void TWebBrowser::Navigate(const QString& address) {
    StopWaiting();
    latestNavigation_.Renew();
    requestedAddress_ = address;
    const std::optional<QUrl> url = PageUrlOf(address);
    target_ = url ? *url : FailurePage(address, FailureReason::NotAPage);
    attempt_ = url ? Attempt::Address : Attempt::FailurePage;
    NoteShownFailure(url ? std::nullopt : std::optional(FailureReason::NotAPage));
    reloadsLeft_ = ReloadsAfterRendererDied;
    reloadedForNewSize_ = false;
    documentsCommitted_ = 0;
    shownBefore_ = DocumentState{};
    CheckRenderer();
}

// A renderer held by a script that never yields would never load the next
// page of its site: it is ended first, and the page gets a new one.
void TWebBrowser::CheckRenderer() {
    qCDebug(browserSteps) << "check renderer before" << target_;
    phase_ = Phase::CheckingRenderer;
    watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
        if (state) {
            shownBefore_ = *state;
            StartLoading(target_, attempt_);
            return;
        }
        EndRenderer([this] { StartLoading(target_, attempt_); });
    }));
}

void TWebBrowser::StartLoading(const QUrl& url, Attempt attempt) {
    qCDebug(browserSteps) << "load" << url.toString().left(80) << int(attempt);
    // A load that interrupts another gives no end for the interrupted page
    // and no new start, so the state is reset here rather than on the start.
    StopWaiting();
    phase_ = Phase::Loading;
    attempt_ = attempt;
    loading_ = url;
    engineStartedLoading_ = false;
    engineMovedView_ = false;
    loadReissued_ = false;
    requests_.Restart();
    page_->HoldStill(false);
    pageLimit_.start();
    loadingCheck_.start();
    view_->load(url);
}

void TWebBrowser::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        LoadStarted();
    } else if (phase_ == Phase::Loading) {
        LoadEnded(info);
    }
}

// Loads the page starts by itself (a redirect by script or refresh) count
// while its own load is under way or it settles; those it starts before the
// program's load is issued, once stopped or once reported are not reported.
void TWebBrowser::LoadStarted() {
    if (phase_ == Phase::Settling) {
        settle_.Stop();
        phase_ = Phase::Loading;
    }
    if (phase_ != Phase::Loading) {
        return;
    }
    engineStartedLoading_ = true;
    ReportProgress(0, 100);
}

void TWebBrowser::LoadProgress(int percent) {
    if (phase_ == Phase::Loading) {
        ReportProgress(percent, 100);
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
        DocumentCommitted();
        return;
    }
    phase_ = Phase::Committing;
    loadingCheck_.stop();
    watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
        if (!state) {
            EndRenderer([this] { ShowFailure(FailureReason::NoAnswer); });
        } else if (IsShownDocumentNew(*state)) {
            DocumentCommitted();
        } else {
            ShowFailure(FailureReason::NotAPage);
        }
    }));
}

// A new address within the document shown (a new fragment) loads nothing: the
// engine only moves the view. The page's own script moves it too; only a move
// the document counts as the program's is the program's navigation.
void TWebBrowser::UrlChanged() {
    qCDebug(browserSteps) << "url changed to" << view_->url().toString().left(80) << int(phase_)
                          << engineStartedLoading_;
    if (phase_ == Phase::Loading) {
        engineMovedView_ = true;
    }
    if (phase_ == Phase::Loading && !engineStartedLoading_) {
        watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
            if (phase_ == Phase::Loading && !engineStartedLoading_ && state &&
                IsShownDocumentNew(*state)) {
                DocumentCommitted();
            }
        }));
    }
}

bool TWebBrowser::IsShownDocumentNew(const DocumentState& state) const {
    return state.stamp != shownBefore_.stamp ||
           (state.stamp && state.ownNavigations > shownBefore_.ownNavigations);
}

// A document is shown for the address: it is taken once it has settled. A
// page that moved itself to the blank page is shown as an empty page of its
// own, since the blank page is what the browser shows between runs.
void TWebBrowser::DocumentCommitted() {
    qCDebug(browserSteps) << "document shown" << view_->url().toString().left(80);
    loadingCheck_.stop();
    requests_.DocumentLoaded();
    ++documentsCommitted_;
    if (attempt_ == Attempt::Address && view_->url() == QUrl(BlankPage) &&
        target_ != QUrl(BlankPage)) {
        StartLoading(EmptyPage, Attempt::EmptyPage);
        return;
    }
    phase_ = Phase::Settling;
    if (documentsCommitted_ > OwnMovesAllowed) {
        page_->HoldStill(true); // a page moving itself on for good
    }
    settle_.Start(latestNavigation_.Bind([this] { Settled(); }),
                  latestNavigation_.Bind([this] { EndHungPage(); }));
}

// A page whose scripts measured the window before its renderer had the
// view's size keeps a layout made for another size: such a page is loaded
// once more, now at the view's size. The renderer learns of a new size late:
// the run's first document, loaded once the window manager has maximised the
// window, is still created at the window's size before (measured under
// openbox, Weston and mutter); the engine passes the new size on once that
// document has been committed.
void TWebBrowser::Settled() {
    watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
        if (!state) {
            EndHungPage();
        } else if (!reloadedForNewSize_ && CreatedForAnotherSize(*state)) {
            qCDebug(browserSteps) << "created for" << *state->createdFor << "now"
                                  << *state->viewport << "; loaded again";
            reloadedForNewSize_ = true;
            shownBefore_ = *state;
            StartLoading(loading_, attempt_);
        } else {
            ReportLoadStopped();
        }
    }));
}

void TWebBrowser::EndHungPage() {
    EndRenderer([this] { ShowFailure(FailureReason::NoAnswer); });
}

void TWebBrowser::PageTimeLimitReached() {
    qCDebug(browserSteps) << "time limit in phase" << int(phase_);
    if (phase_ == Phase::Settling) {
        ReportLoadStopped(); // the page as drawn now
        return;
    }
    if (phase_ != Phase::Loading && phase_ != Phase::Committing) {
        return;
    }
    StopWaiting();
    phase_ = Phase::Stopping;
    page_->HoldStill(true); // a page reloading itself would start over
    view_->stop();
    watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
        if (!state) {
            // A script that never yields, in this page or in the unload
            // handler of the page before it: treated like a renderer that
            // died.
            EndRenderer([this] { RetryOrFail(); });
        } else if (IsShownDocumentNew(*state) || (engineMovedView_ && !engineStartedLoading_)) {
            // The view moved within its document and no load began: the
            // program's new fragment, even where the document did not count
            // it as the program's (seen now and then).
            phase_ = Phase::Settling;
            settle_.StartForDrawingOnly(latestNavigation_.Bind([this] { ReportLoadStopped(); }),
                                        latestNavigation_.Bind([this] { ReportLoadStopped(); }));
        } else {
            ShowFailure(FailureReason::Unreachable);
        }
    }));
}

void TWebBrowser::CheckLoadingRenderer() {
    if (phase_ != Phase::Loading) {
        loadingCheck_.stop();
        return;
    }
    watch_.Read(latestNavigation_.Bind([this](const std::optional<DocumentState>& state) {
        if (phase_ != Phase::Loading) {
            return;
        }
        if (!state) {
            EndRenderer([this] { RetryOrFail(); });
        } else if (!engineStartedLoading_ && !engineMovedView_ && !loadReissued_) {
            // The engine has neither started a load nor moved the view: on
            // rare occasions it drops a new fragment of the page shown.
            qCDebug(browserSteps) << "load noticed by nobody; issued again";
            loadReissued_ = true;
            view_->load(loading_);
        }
    }));
}

// Ends the renderer, then goes on with `then`. Where the engine's renderer
// cannot be ended (it runs inside the program), nothing can be loaded any
// more in it: the page is taken as drawn.
void TWebBrowser::EndRenderer(std::function<void()> then) {
    qCDebug(browserSteps) << "end renderer in phase" << int(phase_);
    const Phase before = phase_;
    StopWaiting();
    phase_ = Phase::EndingRenderer;
    rendererEnding_.End(latestNavigation_.Bind([this, before, then = std::move(then)](bool ended) {
        if (ended || before == Phase::CheckingRenderer) {
            then();
        } else {
            ReportLoadStopped();
        }
    }));
}

void TWebBrowser::RetryOrFail() {
    qCDebug(browserSteps) << "renderer gone; reloads left" << reloadsLeft_;
    if (reloadsLeft_ > 0) {
        --reloadsLeft_;
        shownBefore_ = DocumentState{};
        StartLoading(loading_, attempt_);
        return;
    }
    ShowFailure(FailureReason::NoAnswer);
}

void TWebBrowser::ShowFailure(FailureReason reason) {
    qCDebug(browserSteps) << "failure" << int(reason);
    if (attempt_ == Attempt::FailurePage) {
        ReportLoadStopped(); // even the program's own page did not come
        return;
    }
    NoteShownFailure(reason);
    StartLoading(FailurePage(requestedAddress_, reason), Attempt::FailurePage);
}

void TWebBrowser::ReportLoadStopped() {
    qCDebug(browserSteps) << "reported" << view_->url().toString().left(80);
    StopWaiting();
    phase_ = Phase::Finished;
    // The page reported is the one taken: it may not move on by itself.
    page_->HoldStill(true);
    ReportProgress(0, 0);
}

void TWebBrowser::RenderProcessTerminated() {
    qCDebug(browserSteps) << "renderer terminated in phase" << int(phase_);
    if (rendererEnding_.NoteRendererGone()) {
        return;
    }
    if (phase_ == Phase::Finished || phase_ == Phase::CheckingRenderer ||
        phase_ == Phase::EndingRenderer) {
        return; // the next load gets a new renderer
    }
    StopWaiting();
    phase_ = Phase::EndingRenderer; // nothing more comes from the dead renderer
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, this, latestNavigation_.Bind([this] { RetryOrFail(); }));
}

// A page laid out for another size (the window being maximised as the run
// starts) is drawn anew before it counts as settled.
void TWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    settle_.NoteResized();
}

void TWebBrowser::StopWaiting() {
    pageLimit_.stop();
    loadingCheck_.stop();
    settle_.Stop();
    watch_.Cancel();
    rendererEnding_.Cancel();
}

#include "TWebBrowser.h"

#include "browser/PageAddress.h"
#include "browser/SilentWebPage.h"

#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
// A renderer that dies is given one more try at the same address.
constexpr int ReloadsAfterRendererDied = 1;
// How long a renderer may take to run a trivial script before it is taken
// for hung (a script that never yields).
constexpr int RendererAnswerLimitMs = 3000;
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWidget(parent),
      // Off the record: nothing a page stores outlives the program.
      profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)),
      page_(new SilentWebPage(profile_, view_)), frameWait_(*page_),
      rendererWatch_(*page_, RendererAnswerLimitMs) {
    view_->setPage(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    pageLimit_.setSingleShot(true);
    pageLimit_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    pageLimit_.setInterval(PageTimeLimitMs);

    connect(page_, &QWebEnginePage::loadStarted, this, &TWebBrowser::LoadStarted);
    connect(page_, &QWebEnginePage::loadProgress, this, &TWebBrowser::LoadProgress);
    connect(page_, &QWebEnginePage::loadFinished, this, &TWebBrowser::LoadFinished);
    connect(page_, &QWebEnginePage::urlChanged, this, &TWebBrowser::UrlChanged);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            &TWebBrowser::RenderProcessTerminated);
    connect(&pageLimit_, &QTimer::timeout, this, &TWebBrowser::PageTimeLimitReached);
    // Nothing is saved to disk for an address that turns out to be a file.
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

TWebBrowser::~TWebBrowser() {
    frameWait_.Stop();
    rendererWatch_.Cancel();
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
    ++navigation_;
    frameWait_.Stop();
    pageLimit_.stop();
    requestedAddress_ = address;
    const std::optional<QUrl> url = PageUrlOf(address);
    showingUnloadable_ = !url;
    requestedUrl_ = url ? *url : UnloadableAddressPage(address);
    reloadsLeft_ = ReloadsAfterRendererDied;
    phase_ = Phase::CheckingRenderer;
    // A renderer held by a script that never yields would never load the
    // next page of its site: it is ended first, and the page gets a new one.
    rendererWatch_.Ask([this](bool answered) {
        const auto load = InThisNavigation([this] { StartLoading(requestedUrl_); });
        if (answered) {
            load();
        } else {
            rendererWatch_.End(load);
        }
    });
}

std::function<void()> TWebBrowser::InThisNavigation(std::function<void()> step) {
    return [this, step = std::move(step), navigation = navigation_] {
        if (navigation == navigation_) {
            step();
        }
    };
}

void TWebBrowser::StartLoading(const QUrl& url) {
    // A load that interrupts another gives no finish for the interrupted page
    // and no new start, so the state is reset here rather than on the start.
    requestedUrl_ = url;
    frameWait_.Stop();
    phase_ = Phase::Loading;
    started_ = false;
    committed_ = false;
    page_->HoldStill(false);
    pageLimit_.start();
    view_->load(url);
}

void TWebBrowser::LoadStarted() {
    // Loads the page starts by itself (a redirect, a reload) count while its
    // own load is under way; those it starts before the program's load is
    // issued, once stopped or once reported (a navigation it began just
    // before it was held still) are not reported.
    if (phase_ != Phase::Loading && phase_ != Phase::AwaitingFrame) {
        return;
    }
    frameWait_.Stop();
    phase_ = Phase::Loading;
    started_ = true;
    ReportProgress(0, 100);
}

void TWebBrowser::LoadProgress(int percent) {
    if (phase_ == Phase::Loading) {
        ReportProgress(percent, 100);
    }
}

void TWebBrowser::LoadFinished() {
    if (phase_ == Phase::Loading) {
        LoadEnded();
    }
}

void TWebBrowser::UrlChanged(const QUrl& url) {
    if (phase_ != Phase::Loading) {
        return;
    }
    if (started_) {
        committed_ = true;
        return;
    }
    // Within the page shown (a new fragment, or the page's script moving to
    // the address asked for): no document is loaded and no load ends.
    if (url == requestedUrl_) {
        committed_ = true;
        LoadEnded();
    }
}

void TWebBrowser::PageTimeLimitReached() {
    if (phase_ != Phase::Loading) {
        return;
    }
    phase_ = Phase::Stopping;
    page_->HoldStill(true); // a page reloading itself would start over
    view_->stop();
    rendererWatch_.Ask([this](bool answered) {
        if (answered) {
            LoadEnded();
            return;
        }
        // A script that never yields: the page stays as the view shows it,
        // and its renderer is replaced for the pages after it.
        reloadsLeft_ = 0;
        rendererWatch_.End(InThisNavigation([this] { ReportLoadStopped(); }));
    });
}

// Loading has stopped, finished or not. The view may still show the page of
// an earlier address (the address was a download, an empty answer, or never
// answered); the address then gets the page that says it could not be opened.
void TWebBrowser::LoadEnded() {
    const bool newPageShown = committed_ || view_->url() == requestedUrl_;
    if (!newPageShown && !showingUnloadable_) {
        showingUnloadable_ = true;
        StartLoading(UnloadableAddressPage(requestedAddress_));
        return;
    }
    phase_ = Phase::AwaitingFrame;
    frameWait_.Start([this] { ReportLoadStopped(); });
}

void TWebBrowser::ReportLoadStopped() {
    frameWait_.Stop();
    phase_ = Phase::Finished;
    // The page reported is the one taken: it may not move on by itself.
    page_->HoldStill(true);
    ReportProgress(0, 0);
}

void TWebBrowser::RenderProcessTerminated() {
    if (rendererWatch_.NoteRendererGone()) {
        return;
    }
    if (phase_ == Phase::Finished || phase_ == Phase::CheckingRenderer) {
        return; // the next load gets a new renderer
    }
    rendererWatch_.Cancel();
    if (reloadsLeft_ > 0) {
        --reloadsLeft_;
        // Not from inside the engine's own notification.
        QTimer::singleShot(0, this, InThisNavigation([this] { StartLoading(requestedUrl_); }));
        return;
    }
    // The page stays as the browser shows it; the run goes on from there.
    ReportLoadStopped();
}

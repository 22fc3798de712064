#include "TWebBrowser.h"

#include "browser/Clock.h"
#include "browser/RendererHandle.h"
#include "browser/RequestStarts.h"
#include "browser/SilentWebPage.h"

#include <QEventLoop>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
// The engine says whether a load committed a document: a page, the server's
// own error page, or the engine's error page. A load that was stopped may
// have committed one before it stopped (or been a download, an empty
// answer): the shown document's stamp tells.
bool ShowsDocument(const QWebEngineLoadingInfo& info) {
    return info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
           (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
            (info.isErrorPage() ||
             info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain));
}

// When the page last changed visibly, on the program's clock, as a reading
// tells it. Two readings of one change differ by the time their answers took
// on the way back, a few milliseconds.
qint64 LastChangeMs(const DocumentState& state) {
    return NowMs() - static_cast<qint64>(*state.quietMs);
}
constexpr qint64 SameChangeToleranceMs = 40;

// Runs `loop` until it quits, or for `limitMs` at most: whatever the
// renderer does, the run goes on.
void RunAtMost(QEventLoop& loop, int limitMs) {
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(limitMs);
    loop.exec();
}
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWidget(parent),
      // Off the record: nothing a page stores outlives the program.
      profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)),
      page_(new SilentWebPage(profile_, view_)),
      requestStarts_(std::make_unique<RequestStarts>(requests_)),
      watch_(*page_, requests_, RendererAnswerLimitMs), settle_(watch_, requests_),
      loader_(*this, watch_, settle_, requests_) {
    view_->setPage(page_);
    page_->setUrlRequestInterceptor(requestStarts_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    connect(page_, &QWebEnginePage::loadingChanged, this, &TWebBrowser::LoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
        Pass({LoadEvent::Progress, {}, percent});
    });
    connect(page_, &QWebEnginePage::urlChanged, this, [this] { Pass({LoadEvent::UrlChanged}); });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this] { Pass({LoadEvent::RendererGone}); });
    // Nothing is saved to disk for an address that turns out to be a file.
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    loader_.OnProgress = [this](int progress, int progressMax) {
        if (progress == 0 && progressMax == 0) {
            NoteShownFailure(loader_.ShownFailure());
        }
        ReportProgress(progress, progressMax);
    };
    loader_.OnCannotGoOn = [this](const QString& message) { ReportFailure(message); };
}

TWebBrowser::~TWebBrowser() {
    settle_.Stop();
    watch_.Cancel();
    page_->setUrlRequestInterceptor(nullptr);
    // The page must go before the profile it belongs to.
    delete view_;
    view_ = nullptr;
}

void TWebBrowser::Navigate(const QString& address) {
    NoteShownFailure(std::nullopt);
    loader_.Navigate(address);
}

int TWebBrowser::ReadyState() const {
    return loader_.CurrentPhase() == LoadPhase::Finished ? ReadyStateComplete : ReadyStateLoading;
}

QString TWebBrowser::LocationURL() const {
    const QUrl url = view_->url();
    return url.isEmpty() ? QString(BlankPage) : url.toString();
}

// The page taken may keep moving (slides, a live chart): it is read from the
// screen at a moment it stands still, right after this, within a second.
void TWebBrowser::AwaitStillMoment() {
    stillSinceMs_.reset();
    if (loader_.CurrentPhase() != LoadPhase::Finished) {
        return;
    }
    QEventLoop still;
    settle_.Start(
        SettleUntil::StillMoment,
        [this, &still](const DocumentState& state) {
            if (SettleWait::ShowsStillMoment(state)) {
                stillSinceMs_ = LastChangeMs(state);
            }
            still.quit();
        },
        [&still](const DocumentReading&) { still.quit(); });
    RunAtMost(still, SettleWait::StillMomentWaitMs + RendererAnswerLimitMs);
    settle_.Stop();
}

// Read again after the picture: a page whose last change is still the one
// seen at its still moment, with no animation begun, showed that moment.
bool TWebBrowser::StayedStill() {
    if (!stillSinceMs_ || loader_.CurrentPhase() != LoadPhase::Finished) {
        return true; // no still moment to keep: taking it again would find none
    }
    std::optional<DocumentReading> reading;
    QEventLoop read;
    watch_.Read([&](const DocumentReading& answer) {
        reading = answer;
        read.quit();
    });
    RunAtMost(read, RendererAnswerLimitMs);
    watch_.Cancel();
    if (!reading || !reading->state || !reading->state->quietMs) {
        return true; // the renderer said nothing new: the picture stands
    }
    return !reading->state->animating &&
           LastChangeMs(*reading->state) <= *stillSinceMs_ + SameChangeToleranceMs;
}

// --- The engine's signals, passed on ----------------------------------------

void TWebBrowser::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        Pass({LoadEvent::LoadStarted});
    } else if (ShowsDocument(info)) {
        Pass({LoadEvent::LoadEndedShowing, {}, 0, info.isErrorPage()});
    } else {
        Pass({LoadEvent::LoadEndedEmpty});
    }
}

void TWebBrowser::Pass(const PageLoader::Event& event) {
    QTimer::singleShot(0, this, [this, event, issued = loadsIssued_] {
        if (issued == loadsIssued_) {
            loader_.Handle(event);
        }
    });
}

// --- The engine, as the loader calls it -------------------------------------

void TWebBrowser::Load(const QUrl& url) {
    ++loadsIssued_;
    view_->load(url);
}

void TWebBrowser::Stop() {
    view_->stop();
}

QUrl TWebBrowser::Url() const {
    return view_->url();
}

void TWebBrowser::RefuseOwnLoads(bool refuse) {
    page_->RefuseOwnLoads(refuse);
}

bool TWebBrowser::EndRenderer(const std::shared_ptr<RendererHandle>& renderer) {
    return renderer && renderer->Held() && renderer->Kill();
}

// A page laid out for another size (the window being maximised as the run
// starts) is drawn anew before it counts as settled.
void TWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    settle_.NoteResized();
}

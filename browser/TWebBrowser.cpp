#include "TWebBrowser.h"

#include "browser/SilentWebPage.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {
// A renderer that dies is given one more try at the same address.
constexpr int ReloadsAfterRendererDied = 1;

// A loaded page is reported once the engine has drawn two frames of it (the
// second animation frame comes after the first one has been produced), or
// after this long: a page that is not shown draws no frames.
constexpr int FirstFrameCheckMs = 15;
constexpr qint64 FirstFrameWaitLimitMs = 1500;
const QString MarkFramesDrawn =
    QStringLiteral("window.sayfotoFramesDrawn = false;"
                   "requestAnimationFrame(() => requestAnimationFrame(() => { "
                   "window.sayfotoFramesDrawn = true; }));");
const QString AskFramesDrawn = QStringLiteral("window.sayfotoFramesDrawn === true");

// Addresses that load no page of their own: the engine would start nothing and
// no progress event would ever come.
bool LoadsNoPage(const QUrl& url) {
    return !url.isValid() || url.isEmpty() || url.scheme() == QLatin1String("javascript");
}

// What the browser shows for such an address, as it shows an error page for
// an address that it cannot reach: the run goes on with a picture of it.
QUrl UnloadableAddressPage(const QString& address) {
    const QString html = QStringLiteral("<html><body><h3>Adres açılamadı:</h3><pre>%1</pre>"
                                        "</body></html>")
                             .arg(address.toHtmlEscaped());
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(html)));
}
} // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWidget(parent),
      // Off the record: nothing a page stores outlives the program.
      profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)) {
    view_->setPage(new SilentWebPage(profile_, view_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    QWebEnginePage* page = view_->page();
    connect(page, &QWebEnginePage::loadStarted, this, &TWebBrowser::LoadStarted);
    connect(page, &QWebEnginePage::loadProgress, this, &TWebBrowser::LoadProgress);
    connect(page, &QWebEnginePage::loadFinished, this, &TWebBrowser::LoadFinished);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &TWebBrowser::RenderProcessTerminated);
    connect(&frameCheck_, &QTimer::timeout, this, &TWebBrowser::CheckFirstFrame);
}

TWebBrowser::~TWebBrowser() {
    StopAwaitingFrame();
    // The page must go before the profile it belongs to.
    delete view_;
    view_ = nullptr;
}

void TWebBrowser::Navigate(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    reloadsLeft_ = ReloadsAfterRendererDied;
    StartLoading(LoadsNoPage(url) ? UnloadableAddressPage(address) : url);
}

void TWebBrowser::StartLoading(const QUrl& url) {
    // A load that interrupts another gives no finish for the interrupted page
    // and no new start, so the state is reset here rather than on the start.
    requestedUrl_ = url;
    StopAwaitingFrame();
    loading_ = true;
    readyState_ = ReadyStateLoading;
    view_->load(url);
}

QString TWebBrowser::LocationURL() const {
    const QUrl url = view_->url();
    return url.isEmpty() ? QString(BlankPage) : url.toString();
}

void TWebBrowser::LoadStarted() {
    StopAwaitingFrame();
    loading_ = true;
    readyState_ = ReadyStateLoading;
    ReportProgress(0, 100);
}

void TWebBrowser::LoadProgress(int percent) {
    if (loading_) {
        ReportProgress(percent, 100);
    }
}

void TWebBrowser::LoadFinished() {
    if (!loading_) {
        return;
    }
    loading_ = false;
    AwaitFirstFrame();
}

// The engine reports a page loaded before it has drawn it; the page is taken
// from the screen soon after, so it must be on the screen by then.
void TWebBrowser::AwaitFirstFrame() {
    awaitingFrame_ = true;
    frameDrawn_ = false;
    ++frameWait_;
    frameWaitClock_.start();
    view_->page()->runJavaScript(MarkFramesDrawn, QWebEngineScript::ApplicationWorld);
    frameCheck_.start(FirstFrameCheckMs);
}

void TWebBrowser::CheckFirstFrame() {
    // Reported from the timer, not from inside the engine's answer: the run
    // that this report starts opens message boxes and loads further pages.
    if (frameDrawn_ || frameWaitClock_.elapsed() > FirstFrameWaitLimitMs) {
        ReportLoadStopped();
        return;
    }
    view_->page()->runJavaScript(AskFramesDrawn, QWebEngineScript::ApplicationWorld,
                                 [this, wait = frameWait_](const QVariant& drawn) {
                                     if (wait == frameWait_ && drawn.toBool()) {
                                         frameDrawn_ = true;
                                     }
                                 });
}

void TWebBrowser::StopAwaitingFrame() {
    awaitingFrame_ = false;
    ++frameWait_;
    frameCheck_.stop();
}

void TWebBrowser::ReportLoadStopped() {
    StopAwaitingFrame();
    readyState_ = ReadyStateComplete;
    ReportProgress(0, 0);
}

void TWebBrowser::RenderProcessTerminated() {
    if (reloadsLeft_ > 0) {
        --reloadsLeft_;
        // Not from inside the engine's own notification.
        QTimer::singleShot(0, this, [this, url = requestedUrl_] { StartLoading(url); });
        return;
    }
    // The page stays as the browser shows it; the run goes on from there.
    if (loading_ || awaitingFrame_) {
        loading_ = false;
        ReportLoadStopped();
    }
}

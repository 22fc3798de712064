#pragma once

#include "browser/BrowserControl.h"
#include "browser/DocumentWatch.h"
#include "browser/EnginePort.h"
#include "browser/PageLoader.h"
#include "browser/RequestFollower.h"
#include "browser/SettleWait.h"

#include <QWidget>
#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineView;
class QWebEngineProfile;
class RequestStarts;
class SilentWebPage;

// The embedded web browser: a web engine view filling this widget, seen by the
// program through BrowserControl. It holds the engine and passes its signals,
// each from the event queue, to the page loader, which decides what they mean
// (see PageLoader): progress events (percent, 100) while a page loads, then
// one (0, 0) once the page has loaded and settled, with ReadyState() 4 until
// the next load starts.
class TWebBrowser : public QWidget, public BrowserControl, private EnginePort {
    Q_OBJECT
public:
    static constexpr int PageTimeLimitMs = PageLoader::PageTimeLimitMs;
    static constexpr int SettleLimitMs = PageLoader::SettleLimitMs;
    // A renderer may take this long to answer a question.
    static constexpr int RendererAnswerLimitMs = 3000;

    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString& address) override;
    QString LocationURL() const override;
    int ReadyState() const override;
    QWidget& Window() override { return *this; }
    void AwaitStillMoment() override;
    bool StayedStill() override;

    // How long a page may load before it is stopped and taken as drawn; the
    // program keeps PageTimeLimitMs, tests shorten it.
    void SetPageTimeLimit(int milliseconds) { loader_.SetPageTimeLimit(milliseconds); }
    // How long the renderer may take to answer one question (two unanswered
    // make it hung); the program keeps RendererAnswerLimitMs.
    void SetRendererAnswerLimit(int milliseconds) { watch_.SetAnswerLimit(milliseconds); }

    // The engine's view, for tests that look inside the page.
    QWebEngineView& View() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the engine does, as the loader relies on it (measured on Qt
    // WebEngine 6.4.2, Debian 12, and 6.8.2, Debian 13):
    // - Its signals and script answers come from inside its own callbacks: a
    //   load or a report from there would re-enter it, so each signal is
    //   passed on from the event queue.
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
    // - Which load a signal speaks of, it does not say: a load ended by the
    //   renderer's end is reported after it, so a signal that comes from
    //   before the program's latest load is dropped.
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void Pass(const PageLoader::Event& event);

    // The engine, as the loader calls it.
    void Load(const QUrl& url) override;
    void Stop() override;
    QUrl Url() const override;
    void RefuseOwnLoads(bool refuse) override;
    bool EndRenderer(const std::shared_ptr<RendererHandle>& renderer) override;

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    SilentWebPage* page_;
    RequestFollower requests_;
    std::unique_ptr<RequestStarts> requestStarts_;
    DocumentWatch watch_;
    SettleWait settle_;
    PageLoader loader_;
    unsigned loadsIssued_ = 0; // the program's loads so far
    // When the page last changed, as read at the still moment awaited last
    // (milliseconds of NowMs); none when no still moment was found.
    std::optional<qint64> stillSinceMs_;
};

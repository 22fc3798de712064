#pragma once

#include "browser/BrowserControl.h"
#include "browser/FirstFrameWait.h"
#include "browser/RendererWatch.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

class QWebEngineView;
class QWebEngineProfile;
class SilentWebPage;

// The embedded web browser: a web engine view filling this widget, seen by the
// program through BrowserControl. The engine's load signals become progress
// events: (percent, 100) while a page loads, then one (0, 0) once loading has
// stopped, successfully or not, with ReadyState() 4 until the next load starts.
//
// Every address ends in a page of its own: a page still loading when its time
// limit has passed is stopped and taken as drawn; an address that brings no
// page (a download, an empty answer, a scheme the engine does not show) shows
// a page that says so; a new fragment of the page shown finishes like a load.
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

private:
    enum class Phase {
        Finished,         // the page shown is the one asked for; reported
        CheckingRenderer, // before a load: does the renderer still answer?
        Loading,          // the engine is loading the address
        Stopping,         // the time limit has passed: stopped, renderer asked
        AwaitingFrame,    // loaded; waiting for it to be on the screen
    };

    void LoadStarted();
    void LoadProgress(int percent);
    void LoadFinished();
    void UrlChanged(const QUrl& url);
    void RenderProcessTerminated();

    void StartLoading(const QUrl& url);
    void PageTimeLimitReached();
    void LoadEnded();
    void ReportLoadStopped();
    // Runs `step` later unless another navigation has begun meanwhile.
    std::function<void()> InThisNavigation(std::function<void()> step);

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    SilentWebPage* page_;
    FirstFrameWait frameWait_;
    RendererWatch rendererWatch_;
    QTimer pageLimit_;

    Phase phase_ = Phase::Finished;
    int navigation_ = 0;
    QString requestedAddress_;
    QUrl requestedUrl_;
    bool started_ = false;   // the engine has started loading a new document
    bool committed_ = false; // ... and shows it
    bool showingUnloadable_ = false;
    int reloadsLeft_ = 0;
};

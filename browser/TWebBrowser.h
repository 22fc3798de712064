#pragma once

#include "browser/BrowserControl.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QWebEngineView;
class QWebEngineProfile;

// The embedded web browser: a web engine view filling this widget, seen by the
// program through BrowserControl. The engine's load signals become progress
// events: (percent, 100) while a page loads, then one (0, 0) once loading has
// stopped, successfully or not, with ReadyState() 4 until the next load starts.
class TWebBrowser : public QWidget, public BrowserControl {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString& address) override;
    QString LocationURL() const override;
    int ReadyState() const override { return readyState_; }
    QWidget& Window() override { return *this; }

    // The engine's view, for tests that look inside the page.
    QWebEngineView& View() { return *view_; }

private:
    void LoadStarted();
    void LoadProgress(int percent);
    void LoadFinished();
    void RenderProcessTerminated();
    void StartLoading(const QUrl& url);
    void AwaitFirstFrame();
    void CheckFirstFrame();
    void StopAwaitingFrame();
    void ReportLoadStopped();

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    QUrl requestedUrl_;
    bool loading_ = false;
    int readyState_ = ReadyStateComplete;
    int reloadsLeft_ = 0;
    // Between the engine's "loaded" and the page's first frame on screen.
    bool awaitingFrame_ = false;
    bool frameDrawn_ = false;
    int frameWait_ = 0;
    QTimer frameCheck_;
    QElapsedTimer frameWaitClock_;
};

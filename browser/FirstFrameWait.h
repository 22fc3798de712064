#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Waits until the engine has drawn a loaded page: it reports a page loaded
// before the page is on the screen, and the run takes the page from the
// screen soon after. A page that draws nothing (not shown, or its renderer
// busy) is given up on after a short while, and counts as drawn then.
class FirstFrameWait : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameWait(QWebEnginePage& page);

    // `drawn` is called once, from a timer (never from inside the engine's
    // own callbacks), unless Stop() comes first. A new Start replaces the wait.
    void Start(std::function<void()> drawn);
    void Stop();

private:
    void Check();

    QWebEnginePage& page_;
    std::function<void()> drawn_;
    bool frameDrawn_ = false;
    int wait_ = 0; // tells the answers of an earlier wait apart
    QTimer check_;
    QElapsedTimer clock_;
};

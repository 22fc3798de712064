#include "browser/FirstFrameWait.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {
// The page is drawn once two of its animation frames have run (the second
// comes after the first one has been produced).
constexpr int CheckIntervalMs = 15;
constexpr qint64 WaitLimitMs = 1500;
const QString MarkFramesDrawn =
    QStringLiteral("window.sayfotoFramesDrawn = false;"
                   "requestAnimationFrame(() => requestAnimationFrame(() => { "
                   "window.sayfotoFramesDrawn = true; }));");
const QString AskFramesDrawn = QStringLiteral("window.sayfotoFramesDrawn === true");
} // namespace

FirstFrameWait::FirstFrameWait(QWebEnginePage& page) : page_(page) {
    connect(&check_, &QTimer::timeout, this, &FirstFrameWait::Check);
}

void FirstFrameWait::Start(std::function<void()> drawn) {
    drawn_ = std::move(drawn);
    frameDrawn_ = false;
    ++wait_;
    clock_.start();
    page_.runJavaScript(MarkFramesDrawn, QWebEngineScript::ApplicationWorld);
    check_.start(CheckIntervalMs);
}

void FirstFrameWait::Stop() {
    ++wait_;
    check_.stop();
}

void FirstFrameWait::Check() {
    // Reported from the timer, not from inside the engine's answer: the run
    // that the report starts opens message boxes and loads further pages.
    if (frameDrawn_ || clock_.elapsed() > WaitLimitMs) {
        Stop();
        drawn_();
        return;
    }
    page_.runJavaScript(AskFramesDrawn, QWebEngineScript::ApplicationWorld,
                        [this, wait = wait_](const QVariant& answer) {
                            if (wait == wait_ && answer.toBool()) {
                                frameDrawn_ = true;
                            }
                        });
}

/*
 * Kills the page's renderer process and calls back with true once its end is noted or the time
 * limit passes, whichever comes first; a newer End or a Cancel drops the callback still waiting.
 */
#include "browser/RendererEnding.h"

#include "browser/RendererProcess.h"

#include <QWebEnginePage>
#include <csignal>

namespace {
// The engine notices a renderer's end within milliseconds.
constexpr int ReportLimitMs = 5000;
} // namespace

RendererEnding::RendererEnding(QWebEnginePage& page) : page_(page) {
    reportLimit_.setSingleShot(true);
    reportLimit_.setInterval(ReportLimitMs);
    connect(&reportLimit_, &QTimer::timeout, this, &RendererEnding::Ended);
}

void RendererEnding::End(std::function<void(bool ended)> then) {
    latestEnd_.Renew();
    const auto pid = static_cast<pid_t>(page_.renderProcessPid());
    // The pid is checked first, so a process that is refused gets no signal.
    if (!IsOwnRendererProcess(pid) || ::kill(pid, SIGKILL) != 0) {
        then_ = nullptr;
        // Queued, so that the caller never gets its answer while still inside End.
        QTimer::singleShot(0, this, latestEnd_.Bind([then = std::move(then)] { then(false); }));
        return;
    }
    then_ = std::move(then);
    reportLimit_.start();
}

void RendererEnding::Cancel() {
    latestEnd_.Renew();
    reportLimit_.stop();
    then_ = nullptr;
}

bool RendererEnding::NoteRendererGone() {
    // Also false after Cancel, or once the limit has already answered.
    if (!then_) {
        return false;
    }
    reportLimit_.stop();
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, this, latestEnd_.Bind([this] { Ended(); }));
    return true;
}

void RendererEnding::Ended() {
    reportLimit_.stop();
    // Emptied before the call, so the callback may start another End without losing its new then_.
    if (auto then = std::exchange(then_, nullptr)) {
        then(true);
    }
}

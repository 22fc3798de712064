#include "browser/SettleWait.h"

#include "browser/DocumentWatch.h"
#include "browser/RequestTracker.h"

namespace {
constexpr int ReadIntervalMs = 50;
// A page that draws nothing (not shown, or busy) counts as drawn after this.
constexpr qint64 DrawingLimitMs = 1500;
} // namespace

SettleWait::SettleWait(DocumentWatch& watch, RequestTracker& requests)
    : watch_(watch), requests_(requests) {
    limit_.setSingleShot(true);
    limit_.setInterval(LimitMs);
    connect(&limit_, &QTimer::timeout, this, [this] { Finish(settled_); });
}

void SettleWait::Start(std::function<void()> settled, std::function<void()> hung) {
    Begin(std::move(settled), std::move(hung), false);
}

void SettleWait::StartForDrawingOnly(std::function<void()> drawn, std::function<void()> hung) {
    Begin(std::move(drawn), std::move(hung), true);
}

void SettleWait::Begin(std::function<void()> settled, std::function<void()> hung,
                       bool drawingOnly) {
    latestWait_.Renew();
    settled_ = std::move(settled);
    hung_ = std::move(hung);
    drawingOnly_ = drawingOnly;
    framesDrawn_ = false;
    clock_.start();
    limit_.start();
    watch_.MarkFramesDrawn();
    Read();
}

void SettleWait::Stop() {
    latestWait_.Renew();
    limit_.stop();
    watch_.Cancel();
}

void SettleWait::ReadLater() {
    QTimer::singleShot(ReadIntervalMs, this, latestWait_.Bind([this] { Read(); }));
}

void SettleWait::Read() {
    watch_.Read(latestWait_.Bind([this](std::optional<DocumentState> state) {
        if (!state) {
            Finish(hung_);
        } else if (HasSettled(*state)) {
            Finish(settled_);
        } else {
            ReadLater();
        }
    }));
}

bool SettleWait::HasSettled(const DocumentState& state) {
    requests_.NoteFinished(state.finishedRequests);
    framesDrawn_ = framesDrawn_ || state.framesDrawn || clock_.elapsed() > DrawingLimitMs;
    if (!framesDrawn_ || drawingOnly_) {
        return framesDrawn_;
    }
    // A document the program cannot observe (the engine's own error page)
    // is taken once drawn.
    const bool documentStill = !state.quietMs || *state.quietMs >= QuietMs;
    return documentStill && !state.animating && !requests_.AnyInFlight() &&
           requests_.MsSinceLastStart() >= QuietMs;
}

// Reported from a timer or from the watch's answer, never from inside the
// engine's own callbacks: the run that the report starts opens message boxes
// and loads further pages.
void SettleWait::Finish(std::function<void()>& outcome) {
    Stop();
    if (auto run = std::exchange(outcome, nullptr)) {
        settled_ = nullptr;
        hung_ = nullptr;
        run();
    }
}

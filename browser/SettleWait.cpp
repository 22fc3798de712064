#include "browser/SettleWait.h"

#include "browser/DocumentWatch.h"
#include "browser/RequestTracker.h"

#include <algorithm>

namespace {
constexpr qint64 ReadIntervalMs = 50;
constexpr qint64 MinimumReadIntervalMs = 10;
// A page that draws nothing (not shown, or busy) counts as drawn after this.
constexpr qint64 DrawingLimitMs = 1500;
} // namespace

SettleWait::SettleWait(DocumentWatch& watch, RequestTracker& requests)
    : watch_(watch), requests_(requests) {
    limit_.setSingleShot(true);
    limit_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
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

void SettleWait::ReadLater(qint64 stillMs) {
    // Read again when the page would have been still long enough, if it
    // stays so, and no later than the usual interval.
    const qint64 delay =
        std::clamp<qint64>(QuietMs - stillMs, MinimumReadIntervalMs, ReadIntervalMs);
    QTimer::singleShot(static_cast<int>(delay), this, latestWait_.Bind([this] { Read(); }));
}

void SettleWait::Read() {
    watch_.Read(latestWait_.Bind([this](const std::optional<DocumentState>& state) {
        if (!state) {
            Finish(hung_);
        } else if (HasSettled(*state)) {
            Finish(settled_);
        } else {
            ReadLater(StillMs(*state));
        }
    }));
}

qint64 SettleWait::StillMs(const DocumentState& state) const {
    const qint64 requestsStill = requests_.AnyInFlight() ? 0 : requests_.MsSinceLastStart();
    const qint64 documentStill = state.quietMs ? static_cast<qint64>(*state.quietMs) : QuietMs;
    return state.animating ? 0 : std::min(requestsStill, documentStill);
}

bool SettleWait::HasSettled(const DocumentState& state) {
    requests_.NoteFinished(state.finishedRequests);
    framesDrawn_ = framesDrawn_ || state.framesDrawn || clock_.elapsed() > DrawingLimitMs;
    if (!framesDrawn_ || drawingOnly_) {
        return framesDrawn_;
    }
    // A document the program cannot observe (the engine's own error page)
    // is taken once drawn.
    return StillMs(state) >= QuietMs;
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

#include "browser/SettleWait.h"

#include "browser/DocumentWatch.h"
#include "browser/RequestTracker.h"

#include <QLoggingCategory>
#include <algorithm>

// Why a page is not yet taken: QT_LOGGING_RULES="sayfoto.settle.debug=true".
Q_LOGGING_CATEGORY(settleSteps, "sayfoto.settle", QtWarningMsg)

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
    sinceResize_.invalidate();
    limit_.start();
    watch_.MarkFramesDrawn();
    Read();
}

void SettleWait::Stop() {
    latestWait_.Renew();
    limit_.stop();
    watch_.Cancel();
}

void SettleWait::NoteResized() {
    if (!limit_.isActive()) {
        return;
    }
    sinceResize_.start();
    framesDrawn_ = false;
    watch_.MarkFramesDrawn();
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
    const qint64 sizeStill = sinceResize_.isValid() ? sinceResize_.elapsed() : QuietMs;
    return state.animating ? 0 : std::min({requestsStill, documentStill, sizeStill});
}

bool SettleWait::HasSettled(const DocumentState& state) {
    requests_.NoteFinished(state.finishedRequests);
    framesDrawn_ = framesDrawn_ || state.framesDrawn || clock_.elapsed() > DrawingLimitMs;
    if (!framesDrawn_ || drawingOnly_) {
        return framesDrawn_;
    }
    // A document the program cannot observe (the engine's own error page)
    // is taken once drawn.
    qCDebug(settleSteps) << "still" << StillMs(state) << "in flight" << requests_.AnyInFlight()
                         << "since start" << requests_.MsSinceLastStart() << "document"
                         << state.quietMs.value_or(-1) << "animating" << state.animating;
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

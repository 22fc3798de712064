#include "browser/SettleWait.h"

#include "browser/Clock.h"
#include "browser/DocumentReading.h"
#include "browser/RequestFollower.h"

#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

// Why a page is not yet taken: QT_LOGGING_RULES="sayfoto.settle.debug=true".
Q_LOGGING_CATEGORY(settleSteps, "sayfoto.settle", QtWarningMsg)

namespace {
constexpr qint64 ReadIntervalMs = 50;
constexpr qint64 MinimumReadIntervalMs = 10;
// How long after a load has ended, or the page has received what it asked
// for, what the page starts in answer (a worker, a request) may still be on
// its way to the engine.
constexpr qint64 EchoMs = 250;
} // namespace

SettleWait::SettleWait(DocumentReader& reader, RequestFollower& requests)
    : reader_(reader), requests_(requests) {}

void SettleWait::Start(SettleUntil until, std::function<void(const DocumentState&)> done,
                       std::function<void(const DocumentReading&)> silent) {
    latestWait_.Renew();
    wait_ = ForWait{until, std::move(done), std::move(silent)};
    wait_->clock.start();
    if (until != SettleUntil::StillMoment) {
        reader_.MarkFramesDrawn();
    }
    Read();
}

void SettleWait::Stop() {
    latestWait_.Renew();
    wait_.reset();
    reader_.Cancel();
}

void SettleWait::NoteResized() {
    if (!wait_) {
        return;
    }
    wait_->sinceResize.start();
    wait_->framesDrawn = false;
    reader_.MarkFramesDrawn();
}

qint64 SettleWait::LimitExtensionMs(qint64 settleLimitMs) const {
    const std::optional<qint64> lastContent = requests_.LastContentStartMs();
    if (!lastContent || !wait_) {
        return 0;
    }
    return std::max<qint64>(0, *lastContent + settleLimitMs - NowMs());
}

void SettleWait::ReadLater(qint64 stillMs) {
    // Read again when the page would have been still long enough, if it
    // stays so, and no later than the usual interval.
    const qint64 delay =
        std::clamp<qint64>(QuietMs - stillMs, MinimumReadIntervalMs, ReadIntervalMs);
    QTimer::singleShot(static_cast<int>(delay), this, latestWait_.Bind([this] { Read(); }));
}

// Reported from the reader's answer, never from inside the engine's own
// callbacks: the run that the report starts opens message boxes and loads
// further pages.
void SettleWait::Read() {
    reader_.Read(latestWait_.Bind([this](const DocumentReading& reading) {
        if (!reading.state) {
            auto silent = std::move(wait_->silent);
            Stop();
            silent(reading);
        } else if (IsThere(*reading.state)) {
            auto done = std::move(wait_->done);
            Stop();
            done(*reading.state);
        } else {
            qCDebug(settleSteps).noquote() << Why(*reading.state);
            ReadLater(StillMs(*reading.state));
        }
    }),
                 MayBeBlank());
}

qint64 SettleWait::StillMs(const DocumentState& state) const {
    if (state.animating || requests_.AnyHolding(NowMs())) {
        return 0;
    }
    // A document the program cannot observe (the engine's own error page)
    // counts as still. What a page starts as its load ends, or as an answer
    // comes (a worker, a request), reaches the engine a moment later: until
    // then the page is not taken (measured: a page that starts a worker at
    // its load was taken before the worker's request was seen, and behind a
    // distant server before the worker, once its script had come, asked for
    // its data).
    if (SinceActivityMs() < EchoMs) {
        return 0;
    }
    const qint64 documentStill = state.quietMs ? static_cast<qint64>(*state.quietMs) : QuietMs;
    const qint64 sizeStill = wait_->sinceResize.isValid() ? wait_->sinceResize.elapsed() : QuietMs;
    return std::min(documentStill, sizeStill);
}

qint64 SettleWait::SinceActivityMs() const {
    qint64 since = wait_->clock.elapsed();
    if (const std::optional<qint64> lastMs = requests_.LastActivityMs()) {
        since = std::min(since, NowMs() - *lastMs);
    }
    if (wait_->sinceResize.isValid()) {
        since = std::min(since, wait_->sinceResize.elapsed());
    }
    return since;
}

// Whether a blank page may still be waited for: young, with something it
// asked for on its way (a socket, a stream, a request given up on).
bool SettleWait::MayBeBlank() const {
    return wait_ && wait_->until == SettleUntil::Settled && wait_->clock.elapsed() < BlankWaitMs &&
           requests_.AnyUnfinished();
}

bool SettleWait::ShowsStillMoment(const DocumentState& state) {
    return !state.animating && state.quietMs.value_or(0) >= StillMomentMs;
}

bool SettleWait::IsThere(const DocumentState& state) {
    switch (wait_->until) {
    case SettleUntil::StillMoment:
        // The screen shows the page a few frames after its document changed.
        return (!state.animating && state.quietMs.value_or(QuietMs) >= StillMomentMs) ||
               wait_->clock.elapsed() >= StillMomentWaitMs;
    case SettleUntil::Drawn:
    case SettleUntil::Settled:
        break;
    }
    wait_->framesDrawn =
        wait_->framesDrawn || state.framesDrawn || wait_->clock.elapsed() > DrawingLimitMs;
    if (!wait_->framesDrawn || wait_->until == SettleUntil::Drawn) {
        return wait_->framesDrawn;
    }
    return IsSettled(state);
}

bool SettleWait::IsSettled(const DocumentState& state) {
    if (SinceActivityMs() < EchoMs || requests_.AnyHolding(NowMs()) ||
        (state.blank && MayBeBlank())) {
        return false;
    }
    // A page about to move itself on is not the page a person would see.
    if (state.refreshDueMs && *state.refreshDueMs < RefreshWaitMs) {
        return false;
    }
    if (StillMs(state) >= QuietMs) {
        return true;
    }
    // Moving without asking for anything: a still moment is the page. The
    // moving is counted from the first reading that finds it, not from the
    // last request: a renderer busy building the page answers no reading.
    if (SinceActivityMs() < MovingLimitMs) {
        wait_->movingSeen.invalidate();
        return false;
    }
    if (!wait_->movingSeen.isValid()) {
        wait_->movingSeen.start();
    }
    return ShowsStillMoment(state) || wait_->movingSeen.elapsed() >= StillMomentWaitMs;
}

QString SettleWait::Why(const DocumentState& state) const {
    return QStringLiteral("drawn %1, requests holding %2, document still %3 ms, animating %4, "
                          "blank %5, refresh due in %6 ms, %7 ms since the last request")
        .arg(wait_->framesDrawn)
        .arg(requests_.Holding(NowMs()))
        .arg(state.quietMs.value_or(-1))
        .arg(state.animating)
        .arg(state.blank)
        .arg(state.refreshDueMs.value_or(-1))
        .arg(SinceActivityMs());
}

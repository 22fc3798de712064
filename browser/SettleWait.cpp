#include "browser/SettleWait.h"

#include "browser/DocumentWatch.h"
#include "browser/RequestFollower.h"

#include <QDateTime>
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

SettleWait::SettleWait(DocumentWatch& watch, RequestFollower& requests)
    : watch_(watch), requests_(requests) {}

void SettleWait::Start(Until until, std::function<void(const DocumentState&)> done,
                       std::function<void(const DocumentReading&)> silent) {
    latestWait_.Renew();
    until_ = until;
    done_ = std::move(done);
    silent_ = std::move(silent);
    framesDrawn_ = false;
    waiting_ = true;
    clock_.start();
    sinceResize_.invalidate();
    movingSeen_.invalidate();
    watch_.MarkFramesDrawn();
    Read();
}

void SettleWait::Stop() {
    latestWait_.Renew();
    waiting_ = false;
    done_ = nullptr;
    silent_ = nullptr;
    watch_.Cancel();
}

void SettleWait::NoteResized() {
    if (!waiting_) {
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

// Reported from the watch's answer, never from inside the engine's own
// callbacks: the run that the report starts opens message boxes and loads
// further pages.
void SettleWait::Read() {
    watch_.Read(latestWait_.Bind([this](const DocumentReading& reading) {
        if (!reading.state) {
            auto silent = std::exchange(silent_, nullptr);
            Stop();
            silent(reading);
        } else if (IsThere(*reading.state)) {
            auto done = std::exchange(done_, nullptr);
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
    if (state.animating || requests_.AnyHolding(QDateTime::currentMSecsSinceEpoch())) {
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
    const qint64 sizeStill = sinceResize_.isValid() ? sinceResize_.elapsed() : QuietMs;
    return std::min(documentStill, sizeStill);
}

qint64 SettleWait::SinceActivityMs() const {
    qint64 since = clock_.elapsed();
    if (const std::optional<qint64> lastMs = requests_.LastActivityMs()) {
        since = std::min(since, QDateTime::currentMSecsSinceEpoch() - *lastMs);
    }
    if (sinceResize_.isValid()) {
        since = std::min(since, sinceResize_.elapsed());
    }
    return since;
}

// Whether a blank page may still be waited for: young, with something it
// asked for on its way (a socket, a stream, a request given up on).
bool SettleWait::MayBeBlank() const {
    return clock_.elapsed() < BlankWaitMs && requests_.AnyUnfinished();
}

bool SettleWait::IsThere(const DocumentState& state) {
    framesDrawn_ = framesDrawn_ || state.framesDrawn || clock_.elapsed() > DrawingLimitMs;
    if (!framesDrawn_ || until_ == Until::Drawn) {
        return framesDrawn_;
    }
    if (SinceActivityMs() < EchoMs || requests_.AnyHolding(QDateTime::currentMSecsSinceEpoch()) ||
        (state.blank && MayBeBlank())) {
        return false;
    }
    if (StillMs(state) >= QuietMs) {
        return true;
    }
    // Moving without asking for anything: a still moment is the page. The
    // moving is counted from the first reading that finds it, not from the
    // last request: a renderer busy building the page answers no reading.
    if (SinceActivityMs() < MovingLimitMs) {
        movingSeen_.invalidate();
        return false;
    }
    if (!movingSeen_.isValid()) {
        movingSeen_.start();
    }
    const bool stillMoment = !state.animating && state.quietMs.value_or(0) >= StillMomentMs;
    return stillMoment || movingSeen_.elapsed() >= StillMomentWaitMs;
}

QString SettleWait::Why(const DocumentState& state) const {
    return QStringLiteral("drawn %1, requests holding %2, document still %3 ms, animating %4, "
                          "blank %5, %6 ms since the last request")
        .arg(framesDrawn_)
        .arg(requests_.Holding(QDateTime::currentMSecsSinceEpoch()))
        .arg(state.quietMs.value_or(-1))
        .arg(state.animating)
        .arg(state.blank)
        .arg(SinceActivityMs());
}

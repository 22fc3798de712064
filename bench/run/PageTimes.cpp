/*
 * Splits each page's time into stages by taking differences of two running counters, elapsed time
 * and time spent settling. PageRequested clears the current record and sets both marks; each
 * StageReached measures from the previous mark and then moves it on, so stages must be reported as
 * they happen. The "done" stage closes the record and stores it.
 */
#include "PageTimes.h"

#include "common/SettleUI.h"

#include <QElapsedTimer>
#include <cstring>

namespace {
// The fixed wait after each page's JPEG, before the next address is loaded.
constexpr double PauseBeforeNextPage = 0.5;

QElapsedTimer& Clock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}
} // namespace

PageClock::PageClock() {
    Clock();
}

PageClock::Mark PageClock::Now() {
    return Mark{static_cast<double>(Clock().nsecsElapsed()) / 1e9, SecondsSpentSettling()};
}

double PageClock::WorkSince(const Mark& now) const {
    // With 2.0 s elapsed, 0.5 s of it settling, the work is 1.5 s.
    return (now.Seconds - previous_.Seconds) - (now.Settling - previous_.Settling);
}

void PageClock::PageRequested(const QString& kind) {
    current_ = PageTimes{};
    current_.Kind = kind;
    requested_ = Now();
    previous_ = requested_;
}

void PageClock::StageReached(const char* stage) {
    const Mark now = Now();
    const double work = WorkSince(now);
    if (std::strcmp(stage, "complete") == 0) {
        current_.Load = work;
    } else if (std::strcmp(stage, "captured") == 0) {
        current_.Capture = work;
    } else if (std::strcmp(stage, "shrunk") == 0) {
        current_.Shrink = work;
    } else if (std::strcmp(stage, "bmp") == 0) {
        current_.Bmp = work;
    } else if (std::strcmp(stage, "jpeg") == 0) {
        current_.Jpeg = work;
    } else if (std::strcmp(stage, "done") == 0) {
        // The fixed wait moves from Rest to Pauses: 0.7 s of work here leaves a Rest of 0.2 s.
        current_.Rest = work - PauseBeforeNextPage;
        current_.Total = now.Seconds - requested_.Seconds;
        current_.Pauses = (now.Settling - requested_.Settling) + PauseBeforeNextPage;
        pages_.push_back(current_);
    }
    previous_ = now;
}

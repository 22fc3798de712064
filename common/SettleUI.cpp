/*
 * Pumps the event loop around a short sleep and totals the time spent doing so.
 */
#include "SettleUI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SleepMilliseconds(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

namespace {
int settleDepth = 0;
qint64 nanosecondsSettling = 0;
} // namespace

void SettleUI() {
    QElapsedTimer clock;
    clock.start();
    ++settleDepth;
    for (int pass = 0; pass < 3; ++pass) {
        ProcessMessages();
    }
    SleepMilliseconds(100);
    for (int pass = 0; pass < 3; ++pass) {
        ProcessMessages();
    }
    // Handlers run above may call SettleUI again, so only the outermost adds its time: 120 ms
    // inside 300 ms adds 300, not 420.
    if (--settleDepth == 0) {
        nanosecondsSettling += clock.nsecsElapsed();
    }
}

double SecondsSpentSettling() {
    return static_cast<double>(nanosecondsSettling) / 1e9;
}

#include "SettleUI.h"

#include <QCoreApplication>
#include <QThread>

void ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SleepMilliseconds(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SettleUI() {
    for (int pass = 0; pass < 3; ++pass) {
        ProcessMessages();
    }
    SleepMilliseconds(100);
    for (int pass = 0; pass < 3; ++pass) {
        ProcessMessages();
    }
}

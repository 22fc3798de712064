#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Processes events until `condition` holds or `timeoutMs` has passed; returns
// whether it holds. Use as ASSERT_TRUE(WaitUntil([&] { ... })): the toolkit's
// own QTRY_ macros do not report to the test framework.
template <typename Condition> bool WaitUntil(Condition condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return condition();
        }
        QTest::qWait(10);
    }
    return true;
}

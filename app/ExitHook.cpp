#include "app/ExitHook.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

std::function<int()> finishing;
int statusFromOtherThreads = 0;
bool registered = false;

// Registered once the toolkit has started, so that exit() runs it before the
// toolkit's own clean-up, while the windows still stand.
extern "C" void FinishOnExit() {
    if (!finishing) {
        return;
    }
    const std::function<int()> finish = std::exchange(finishing, nullptr);
    const QCoreApplication* application = QCoreApplication::instance();
    const bool mainThread =
        application != nullptr && QThread::currentThread() == application->thread();
    const int status = mainThread ? finish() : statusFromOtherThreads;
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

} // namespace

ExitHook::ExitHook(std::function<int()> finish, int otherThreadStatus) {
    finishing = std::move(finish);
    statusFromOtherThreads = otherThreadStatus;
    if (!registered) {
        registered = std::atexit(FinishOnExit) == 0;
    }
}

ExitHook::~ExitHook() {
    finishing = nullptr;
}

#include "run/MaximisedWindow.h"

#include "common/SettleUI.h"
#include "run/X11WindowManager.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int PollMs = 10;

bool HasMaximisedSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr && window.frameGeometry().contains(screen->availableGeometry());
}

} // namespace

void WaitForMaximisedSize(QWidget& window, int limitMs) {
    if (HasMaximisedSize(window) || !WindowManagerIsRunning()) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!HasMaximisedSize(window) && clock.elapsed() < limitMs) {
        ProcessMessages();
        // The window manager says it is not maximised: the request was lost
        // (it meets the browser tab's first showing), so it is made again.
        if (!window.windowState().testFlag(Qt::WindowMaximized)) {
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
        }
        SleepMilliseconds(PollMs);
    }
    // The layouts follow the new size at once; the browser's view passes it on.
    ProcessMessages();
}

#pragma once

class QWidget;

// The longest a run waits for the window manager to give the main window its
// maximised size.
constexpr int MaximisedSizeWaitMs = 2000;

// Waits, while the user interface goes on, until `window`, asked to be
// maximised, has the size the window manager gives it: its frame covers the
// screen's available area. A request the window manager has dropped (it
// reports the window as not maximised) is made again. Returns at once where no
// window manager runs (no one would change the size), and after `limitMs` at
// the latest, for a window manager that maximises otherwise or not at all.
// The window's children have their new sizes when it returns.
void WaitForMaximisedSize(QWidget& window, int limitMs = MaximisedSizeWaitMs);

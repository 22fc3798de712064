#pragma once

#include "x11/X11Reply.h"

#include <QColor>
#include <QRect>
#include <QString>

// A window of another program: a plain X window on a connection of its own,
// filled with one colour, that takes close requests (WM_DELETE_WINDOW) and
// closes itself when asked, as a polite desktop program does.
class ForeignXWindow {
public:
    ForeignXWindow(const QString& title, const QColor& colour, const QRect& geometry);
    ForeignXWindow(const ForeignXWindow&) = delete;
    ForeignXWindow& operator=(const ForeignXWindow&) = delete;

    // Reads the window's pending events; call it often.
    void HandleEvents();
    int CloseRequests() const { return closeRequests_; }

private:
    XConnection connection_;
    xcb_window_t window_;
    xcb_atom_t deleteWindow_;
    int closeRequests_ = 0;
    bool open_ = true;
};

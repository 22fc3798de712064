#pragma once

#include <memory>

// Asks the desktop session not to blank or lock the screen while a run is
// active: a lock screen would otherwise end up in the pictures wherever the
// screen is read. Goes through the freedesktop screen-saver interface on the
// session bus; without a session bus or such a service nothing is held and
// nothing else changes. Whatever is still held is released on destruction.
//
// The request does not hold the program up: its answer, the cookie of the
// inhibition, comes in later through the event loop. A cookie that comes in
// after the inhibition has been given back is released at once.
class ScreenSaverInhibition {
public:
    ScreenSaverInhibition();
    ScreenSaverInhibition(const ScreenSaverInhibition&) = delete;
    ScreenSaverInhibition& operator=(const ScreenSaverInhibition&) = delete;
    ~ScreenSaverInhibition();

    // Asks for the inhibition, unless it is held or asked for already.
    void Hold();
    // Gives it back: at once if it is held, as soon as its answer comes if it
    // is still asked for.
    void Release();
    // Whether the screen saver has answered with a cookie that is not given
    // back yet.
    bool IsHeld() const;

private:
    struct State;
    // Shared with the answers still to come, which may outlive this object.
    std::shared_ptr<State> state_;
};

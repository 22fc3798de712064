#pragma once

#include <optional>

// Asks the desktop session not to blank or lock the screen while a run is
// active: a lock screen would otherwise end up in the pictures wherever the
// screen is read. Goes through the freedesktop screen-saver interface on the
// session bus; without a session bus or such a service nothing is held and
// nothing else changes. Whatever is still held is released on destruction.
class ScreenSaverInhibition {
public:
    ScreenSaverInhibition() = default;
    ScreenSaverInhibition(const ScreenSaverInhibition&) = delete;
    ScreenSaverInhibition& operator=(const ScreenSaverInhibition&) = delete;
    ~ScreenSaverInhibition() { Release(); }

    // Holds the inhibition, unless it is held already.
    void Hold();
    // Gives it back, if it is held.
    void Release();
    bool IsHeld() const { return cookie_.has_value(); }

private:
    std::optional<unsigned int> cookie_;
};

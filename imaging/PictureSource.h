#pragma once

class QScreen;

// Where the pictures of the program's windows can be read back.
enum class PictureSource {
    // The X server composes the screen (Xorg, Xvfb, with or without a
    // compositing window manager): reading it gives what the user sees,
    // windows lying over the program's included.
    Screen,
    // A Wayland compositor composes the screen and the program runs through
    // Xwayland: the root window holds nothing (it reads all black), and each
    // X window keeps only its own picture.
    OwnWindow,
};

// Decided from the screen itself, with nothing for the user to set.
PictureSource PictureSourceOf(const QScreen& screen);

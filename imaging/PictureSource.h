#pragma once

#include <QStringList>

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

// What the X server says about itself that tells Xwayland from the others.
struct XServerIdentity {
    // Xwayland 23.1 and later announce themselves with the XWAYLAND extension.
    bool hasXwaylandExtension = false;
    // The names of its outputs: older Xwayland calls them "XWAYLAND0", ...;
    // newer ones take the compositor's names ("eDP-1", "headless").
    QStringList outputNames;
};

PictureSource PictureSourceFor(const XServerIdentity& server);

// Asks the X server that the program runs on, with nothing for the user to
// set. The screen where no X server answers.
XServerIdentity IdentifyXServer();
PictureSource CurrentPictureSource();

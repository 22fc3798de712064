// Telling Xwayland, whose screen reads black, from X servers that compose
// their screen themselves.
#include "imaging/PictureSource.h"

#include <gtest/gtest.h>

namespace {

struct ServerCase {
    const char* server;
    XServerIdentity identity;
    PictureSource expected;
};

TEST(PictureSource, DecidedByWhatTheXServerSays) {
    const ServerCase cases[] = {
        {"Xwayland 24 under Weston", {true, {"headless"}}, PictureSource::OwnWindow},
        {"Xwayland 24 under mutter", {true, {"Meta-0"}}, PictureSource::OwnWindow},
        {"Xwayland 24 on a laptop", {true, {"eDP-1", "HDMI-A-1"}}, PictureSource::OwnWindow},
        {"Xwayland 24 before Qt sees a screen", {true, {}}, PictureSource::OwnWindow},
        {"Xwayland 22", {false, {"XWAYLAND0"}}, PictureSource::OwnWindow},
        {"Xwayland 22, two outputs", {false, {"XWAYLAND0", "XWAYLAND1"}}, PictureSource::OwnWindow},
        {"Xvfb", {false, {"screen"}}, PictureSource::Screen},
        {"Xorg", {false, {"eDP-1", "HDMI-1"}}, PictureSource::Screen},
        {"Xorg with an output named like Xwayland's, lowercase",
         {false, {"xwayland0"}},
         PictureSource::Screen},
        {"no output known", {false, {}}, PictureSource::Screen},
    };
    for (const ServerCase& c : cases) {
        EXPECT_EQ(PictureSourceFor(c.identity), c.expected) << c.server;
    }
}

// The X server the test runs on: Xvfb (bare or under openbox) or, when a
// Wayland compositor is named, the Xwayland it started (Weston's, which may
// predate the XWAYLAND extension and then names its outputs "XWAYLAND0").
TEST(PictureSource, AskedOfTheRealXServer) {
    const bool underWayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const XServerIdentity server = IdentifyXServer();
    EXPECT_FALSE(server.outputNames.isEmpty());
    if (!underWayland) {
        EXPECT_FALSE(server.hasXwaylandExtension);
    }
    EXPECT_EQ(CurrentPictureSource(),
              underWayland ? PictureSource::OwnWindow : PictureSource::Screen)
        << "XWAYLAND extension: " << server.hasXwaylandExtension
        << ", outputs: " << server.outputNames.join(QLatin1Char(' ')).toStdString();
}

} // namespace

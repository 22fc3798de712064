// The X11 window list itself: what it reads as a title, which windows it
// lists and in what order, whom it asks to close and how.
#include "winsweep/X11WindowSystem.h"
#include "tests/winsweep/TestDisplay.h"
#include "winsweep/ForeignWindowSweep.h"

#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the window list directly: how title bytes become UTF-8, which id stands for a top-level
// window and at what place, and which windows receive a close request. TestDisplay builds the
// windows on its own connection and a second one from ConnectX11WindowSystem reads them back, so
// the answers come through the server. Titles are checked from a table of rows, while the list and
// close-request tests each build their own scene. The last test closes a Qt window of the test
// process itself, so it has to let Qt handle events before it looks at the result.
struct TitleCase {
    std::string name;
    std::string netWmName;   // UTF-8; empty: not set
    std::string wmNameType;  // empty: WM_NAME not set
    std::string wmNameBytes; // raw bytes in that type
    std::string expected;    // as the sweep reads it, UTF-8
};

std::ostream& operator<<(std::ostream& out, const TitleCase& titleCase) {
    return out << titleCase.name;
}

// Each of these letters takes two bytes in UTF-8, so the 99 characters fill 198 bytes. A cut after
// 99 bytes would split the fiftieth letter, which tells counting characters from counting bytes.
const std::string Turkish99 = [] {
    std::string title;
    for (int i = 0; i < 33; ++i) {
        title += "İşç"; // three characters, five bytes
    }
    return title;
}();

// The Latin-1 bytes are written as separate literals because a hex escape would swallow a
// following letter such as the "a" of "ay". The explicit length 7 keeps the zero byte and "iki" in
// the property, so the reader has to stop at the zero itself. In the designations row the two
// bytes after the third escape sequence come out as one question mark each, and the switch back
// makes "z" readable. The last row has 103 characters, of which the first 99 are expected.
const std::vector<TitleCase> TitleCases = {
    {"net_wm_name_utf8", "İşlem Durum Penceresi", "", "", "İşlem Durum Penceresi"},
    {"net_wm_name_preferred_to_wm_name", "Yeni", "STRING", "Eski", "Yeni"},
    {"wm_name_latin1", "", "STRING",
     "\xC7"
     "ay \xFC"
     "st\xFC",
     "Çay üstü"},
    {"wm_name_utf8", "", "UTF8_STRING", "Ağaç", "Ağaç"},
    {"compound_text_plain", "", "COMPOUND_TEXT", "Caf\xE9 ok", "Café ok"},
    {"compound_text_designations", "", "COMPOUND_TEXT", "\x1B(BAB\x1B-A\xE9\x1B$(Bxy\x1B(Bz",
     "AB\u00E9??z"},
    {"compound_text_utf8_segment", "", "COMPOUND_TEXT", "a\x1B%GĞ\x1B%@b", "aĞb"},
    {"untitled", "", "", "", ""},
    {"title_ends_at_zero", "", "STRING", std::string("Bir\0iki", 7), "Bir"},
    {"cut_to_99_characters_on_a_character_edge", Turkish99 + "İşçX", "", "", Turkish99},
};

class X11Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(X11Titles, ReadsTheTitleAsUtf8CutTo99Characters) {
    const TitleCase& titleCase = GetParam();
    TestDisplay display;
    // The window stays unmapped, as a title can be read without it being shown. An empty netWmName
    // leaves it untitled, so WM_NAME is then its only title.
    const xcb_window_t window = display.Open({titleCase.netWmName, false});
    if (!titleCase.wmNameType.empty()) {
        display.SetWmName(window, titleCase.wmNameType, titleCase.wmNameBytes);
    }
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->TitlesOf({window}), std::vector<std::string>{titleCase.expected});
    // The look-up gets the title as it was read. In the cut row that is shorter than the window's
    // own title, so the search must compare cut titles, as the sweep needs when it searches with
    // its recorded ones.
    if (!titleCase.expected.empty()) {
        EXPECT_EQ(windows->FindWindowByTitle(titleCase.expected, {}), window);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Titles, ::testing::ValuesIn(TitleCases),
                         [](const auto& info) { return info.param.name; });

TEST(X11WindowList, ListsEveryTopLevelWindowTopmostFirstByItsClientWindow) {
    TestDisplay display;
    const xcb_window_t hidden = display.Open({"Never shown", false});
    const xcb_window_t lower = display.Open({"Lower"});
    const xcb_window_t upper = display.Open({"Upper"});
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);

    const std::vector<WindowSystem::WindowId> listed = windows->TopLevelWindows();
    const auto position = [&listed](xcb_window_t window) {
        return std::find(listed.begin(), listed.end(), window) - listed.begin();
    };
    // For a window that is not listed, std::find stops at the end and the position equals
    // listed.size(); anything below that means it is listed.
    ASSERT_LT(position(upper), static_cast<long>(listed.size()));
    EXPECT_LT(position(upper), position(lower));
    EXPECT_LT(position(hidden), static_cast<long>(listed.size()));
    if (display.HasWindowManager()) {
        // The frame stands in the list as the client window it holds.
        EXPECT_NE(display.TopLevelOf(upper), upper);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), display.TopLevelOf(upper)), 0);
    }
    // Of two windows with one title, the one higher up is found: a window
    // created later lies above its older siblings, framed or not.
    const xcb_window_t twin = display.Open({"Lower", false});
    EXPECT_EQ(windows->FindWindowByTitle("Lower", {}), twin);
    // Each spared window hands the match to the next one down: the twin first, then `lower`, then
    // nothing. The sweep passes its baseline windows this way.
    EXPECT_EQ(windows->FindWindowByTitle("Lower", {twin}), lower);
    EXPECT_EQ(windows->FindWindowByTitle("Lower", {twin, lower}), std::nullopt);
    EXPECT_EQ(windows->FindWindowByTitle("Nowhere", {}), std::nullopt);
}

TEST(X11WindowList, ClientInsideAnUnlistedFrameStandsForIt) {
    // A window manager that keeps no client list: only WM_STATE tells which
    // window inside its frame is the client.
    TestDisplay display;
    // Left unmapped, so that a running window manager does not put a frame of its own around it.
    const xcb_window_t frame = display.Open({"", false});
    const xcb_window_t decoration = display.OpenChild(frame, {"Decoration"});
    const xcb_window_t holder = display.OpenChild(frame, {""});
    // The client lies two levels down, inside an untitled holder, so looking at the frame's direct
    // children is not enough. "Decoration" is such a child and has a title, so a title alone must
    // not make a window the client.
    const xcb_window_t client = display.OpenChild(holder, {"Framed client"});
    display.SetWmState(client);
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);

    const std::vector<WindowSystem::WindowId> listed = windows->TopLevelWindows();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), client), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), frame), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), decoration), 0);
    EXPECT_EQ(windows->FindWindowByTitle("Framed client", {}), client);
    EXPECT_EQ(windows->FindWindowByTitle("Decoration", {}), std::nullopt);
}

TEST(X11WindowList, VanishedWindowsReadAsUntitledAndAreLeftAlone) {
    TestDisplay display;
    const xcb_window_t window = display.Open({"Short-lived"});
    const xcb_window_t lasting = display.Open({"Lasting"});
    display.Destroy(window);
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);
    // A vanished window still takes its place in the result, as an empty title. The sweep pairs
    // windows and titles by index, so a shorter result would shift the titles onto the wrong
    // windows.
    EXPECT_EQ(windows->TitlesOf({window}), std::vector<std::string>{""});
    EXPECT_EQ(windows->GoneOf({lasting, window}), std::vector<WindowSystem::WindowId>{window});
    windows->AskToClose(window);
    // The connection is still good after the server's complaint about it.
    EXPECT_FALSE(windows->TopLevelWindows().empty());
}

TEST(X11CloseRequest, WindowWithoutDeleteProtocolIsNeverTouched) {
    // Two separate clients, so that the requests and the state of the connection can be read for
    // each alone. Closing by cutting off the client would show as an error on this connection.
    TestDisplay stubborn;
    TestDisplay polite;
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);
    ForeignWindowSweep sweep(*windows, [] { return std::string("İşlem Durum Penceresi"); });
    sweep.SnapshotWindows();
    const xcb_window_t plain = stubborn.Open({"Plain client", true, false});
    const xcb_window_t modern = polite.Open({"Modern client"});

    sweep.CloseForeignWindows();
    // The modern window only counts its requests and stays open, so it is still foreign at the
    // second check and is asked again, which makes 2.
    sweep.CloseForeignWindows();

    EXPECT_EQ(polite.TakeCloseRequests(2)[modern], 2);
    EXPECT_TRUE(stubborn.TakeCloseRequests(0).empty());
    EXPECT_EQ(xcb_connection_has_error(stubborn.Connection()), 0);
    EXPECT_TRUE(stubborn.Exists(plain));
}

// A top-level window of the program itself, closed the way its users close it.
class CountingWidget : public QWidget {
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        // The base class accepts the event, so the widget really hides, as the test checks at the
        // end.
        QWidget::closeEvent(event);
    }
};

TEST(X11CloseRequest, OwnQtWindowGetsACloseEvent) {
    const auto windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);
    ForeignWindowSweep sweep(*windows, [] { return std::string("İşlem Durum Penceresi"); });
    sweep.SnapshotWindows();

    // Created after the snapshot, so neither its number nor its title is in the baseline.
    CountingWidget widget;
    widget.setWindowTitle(QStringLiteral("Betik hatası"));
    widget.resize(200, 100);
    widget.show();
    // The sweep reads its list from the server, so the window must have arrived there before the
    // check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    sweep.CloseForeignWindows();

    // The request reaches the widget only when Qt processes events, which this wait does for up to
    // 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&widget] { return widget.closeEvents > 0; }, 5000));
    EXPECT_EQ(widget.closeEvents, 1);
    EXPECT_FALSE(widget.isVisible());
}

} // namespace

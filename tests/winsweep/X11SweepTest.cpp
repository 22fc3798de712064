// The sweep on a real X display: windows opened by the test's own client, the
// sweep on a connection of its own, close requests read back as the events
// the test's windows receive. Runs once bare and once under openbox.
#include "tests/winsweep/TestDisplay.h"
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/X11WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each case is a list of steps played against live windows and then judged by the close requests
// per window, by the ids the sweep asked at all and, where the case gives them, by recorded titles
// and their count. Run turns a step into a call on the test's display client or on the sweep,
// which reaches the server through AskedWindows on another connection. Close requests stay queued
// until the steps are done and are then read in one go. The tables use short window names, which
// the fixture maps to server ids. One test stands apart from the table and covers a window number
// that is used again after its client has ended.
const std::string StatusCaption = "İşlem Durum Penceresi";
// The two halves differ, so a cut shows: the case expects 60 L and 39 T, 99 characters, in the
// table. It also expects one request, so the look-up has to match a window by its cut title.
const std::string LongTitle = std::string(60, 'L') + std::string(60, 'T'); // 120 characters

// The opening kinds and Rename read a window name and a title, except that OpenUntitled ignores
// the text. RaiseOver reads two window names, Destroy one, Caption only the text, Snapshot and
// Check neither.
enum class Do {
    Open,
    OpenUnmapped,
    OpenLatin1,
    OpenUntitled,
    Rename,
    RaiseOver,
    Destroy,
    Caption,
    Snapshot,
    Check
};

struct Step {
    Do what;
    std::string window = {}; // the test's name for a window
    std::string text = {};   // a title, a caption, or the window to raise over
};

// Each name in `requests` must be opened by some step, because ReceivedBy looks it up with at(),
// which throws for an unknown one.
struct SweepCase {
    std::string name;
    std::vector<Step> steps;
    // Close requests over the whole case; "A|B" sums the requests to A and B.
    std::map<std::string, int> requests;
    // Titles the last check must have recorded.
    std::vector<std::string> recorded = {};
    // Unset leaves the count unchecked. A check that returns early leaves 0, while one that ran
    // and found no titled window leaves 1.
    std::optional<int> finalCurrentCount = std::nullopt;
};

// GoogleTest prints a case through this operator; without it the parameter would show as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const SweepCase& sweepCase) {
    return out << sweepCase.name;
}

// Must stay below StatusCaption and LongTitle, which it copies while it is initialised. A joined
// key such as "A|B" is used where the look-up by title decides which window is asked: two windows
// called "Twin" give two entries, but both look-ups can find the upper window, so only the sum of
// 2 is certain.
const std::vector<SweepCase> Cases = {
    {"present_at_start_spared_all_run",
     {{Do::Open, "A", "Alpha"},
      {Do::OpenUnmapped, "B", "Hidden helper"},
      {Do::Snapshot},
      {Do::Check},
      {Do::Check},
      {Do::Check}},
     {{"A", 0}, {"B", 0}}},
    {"window_present_at_start_spared_whatever_its_title",
     {{Do::Open, "A", "Alpha"},
      {Do::OpenUntitled, "B"},
      {Do::Snapshot},
      {Do::Rename, "A", "Alpha (2)"},
      {Do::Rename, "B", "Named later"},
      {Do::Check},
      {Do::Rename, "A", "Alpha (3)"},
      {Do::Check}},
     {{"A", 0}, {"B", 0}}},
    // The user's window is above the new one, so the look-up by title would
    // find it first.
    {"new_window_with_a_user_windows_new_title_asked_not_the_user_window",
     {{Do::Open, "A", "Gelen kutusu (1)"},
      {Do::Snapshot},
      {Do::Open, "B", "Gelen kutusu (2)"},
      {Do::Rename, "A", "Gelen kutusu (2)"},
      {Do::RaiseOver, "A", "B"},
      {Do::Check}},
     {{"A", 0}, {"B", 1}}},
    {"new_window_with_recorded_title_spared",
     {{Do::Open, "A", "Alpha"}, {Do::Snapshot}, {Do::Open, "B", "Alpha"}, {Do::Check}},
     {{"A|B", 0}}},
    {"new_mapped_and_unmapped_windows_asked",
     {{Do::Snapshot},
      {Do::Open, "A", "Script error"},
      {Do::OpenUnmapped, "B", "Pop-up"},
      {Do::Check}},
     {{"A", 1}, {"B", 1}}},
    {"gdi_plus_spares_only_in_that_case",
     {{Do::Snapshot},
      {Do::Open, "A", "x GDI+ y"},
      {Do::Open, "B", "GDI+Window"},
      {Do::Open, "C", "x gdi+ y"},
      {Do::Check}},
     {{"A", 0}, {"B", 0}, {"C", 1}}},
    {"status_window_at_snapshot_spared",
     {{Do::Open, "S", StatusCaption}, {Do::Snapshot}, {Do::Check}},
     {{"S", 0}}},
    {"status_window_opened_later_spared",
     {{Do::Snapshot}, {Do::Open, "S", StatusCaption}, {Do::Check}},
     {{"S", 0}}},
    {"status_caption_read_at_each_check",
     {{Do::Snapshot},
      {Do::Open, "S", "Yeni durum"},
      {Do::Caption, "", "Yeni durum"},
      {Do::Check},
      {Do::Caption, "", StatusCaption},
      {Do::Check}},
     {{"S", 1}}},
    {"letter_case_matters",
     {{Do::OpenLatin1, "A", "Çay saati"},
      {Do::Snapshot},
      {Do::OpenLatin1, "B", "çay saati"},
      {Do::Check}},
     {{"A", 0}, {"B", 1}}},
    {"long_title_recorded_cut_and_still_asked",
     {{Do::Snapshot}, {Do::Open, "A", LongTitle}, {Do::Check}},
     {{"A", 1}},
     {LongTitle.substr(0, 99)}},
    {"two_new_windows_with_one_title_give_two_requests",
     {{Do::Snapshot}, {Do::Open, "A", "Twin"}, {Do::Open, "B", "Twin"}, {Do::Check}},
     {{"A|B", 2}}},
    {"untitled_windows_never_closed",
     {{Do::Snapshot}, {Do::OpenUntitled, "A"}, {Do::OpenUnmapped, "B", ""}, {Do::Check}},
     {{"A|B", 0}}},
    {"title_gone_from_later_shorter_snapshot_no_longer_spares",
     {{Do::Open, "A", "Alpha"},
      {Do::Open, "B", "Beta"},
      {Do::Snapshot},
      {Do::Destroy, "B"},
      {Do::Snapshot},
      {Do::Open, "C", "Beta"},
      {Do::Check}},
     {{"A", 0}, {"C", 1}}},
    {"checks_after_the_run_still_close_newcomers",
     {{Do::Snapshot}, {Do::Check}, {Do::Check}, {Do::Open, "A", "Late alert"}, {Do::Check}},
     {{"A", 1}}},
    {"check_before_any_snapshot_closes_nothing",
     {{Do::Open, "A", "Alpha"}, {Do::Check}},
     {{"A", 0}},
     {},
     0},
};

// The real window list, noting every window the sweep asks to close: the
// desktop's own windows (a window manager's frames, mutter's frames client,
// its helper windows) are never to be asked, whatever their titles.
class AskedWindows : public WindowSystem {
public:
    explicit AskedWindows(std::unique_ptr<WindowSystem> real) : real_(std::move(real)) {}

    std::vector<WindowId> TopLevelWindows() override { return real_->TopLevelWindows(); }
    std::vector<std::string> TitlesOf(const std::vector<WindowId>& windows) override {
        return real_->TitlesOf(windows);
    }
    std::optional<WindowId> FindWindowByTitle(const std::string& title,
                                              const WindowSet& spared) override {
        return real_->FindWindowByTitle(title, spared);
    }
    std::vector<WindowId> GoneOf(const std::vector<WindowId>& windows) override {
        return real_->GoneOf(windows);
    }
    // The id is noted before the call goes on, so a window counts as asked even when no event ever
    // reaches the test's client.
    void AskToClose(WindowId window) override {
        Asked.push_back(window);
        real_->AskToClose(window);
    }

    std::vector<WindowId> Asked;

private:
    std::unique_ptr<WindowSystem> real_;
};

class X11Sweep : public ::testing::TestWithParam<SweepCase> {
protected:
    // A step that names a window not opened before makes at() throw, so a mistyped name fails the
    // case.
    void Run(const Step& step) {
        switch (step.what) {
        case Do::Open:
            Open(step.window, {step.text});
            break;
        case Do::OpenUnmapped:
            // The second member is `mapped`. With an empty text the window is both unmapped and
            // untitled.
            Open(step.window, {step.text, false});
            break;
        case Do::OpenLatin1:
            Open(step.window, {step.text, true, true, TestDisplay::TitleProperty::WmNameLatin1});
            break;
        case Do::OpenUntitled:
            Open(step.window, {""});
            break;
        case Do::Rename:
            display.SetTitle(windows.at(step.window), step.text,
                             TestDisplay::TitleProperty::NetWmName);
            break;
        case Do::RaiseOver:
            RaiseOver(windows.at(step.window), windows.at(step.text));
            break;
        case Do::Destroy:
            display.Destroy(windows.at(step.window));
            break;
        case Do::Caption:
            // The sweep's callback returns this member when it is called, so the next check
            // already compares with the new text.
            caption = step.text;
            break;
        case Do::Snapshot:
            // A second snapshot replaces the first. After "Beta" is destroyed, the shorter list
            // leaves its old entry at or past the count, where InBaseline does not look.
            sweep.SnapshotWindows();
            break;
        case Do::Check:
            // The requests queue up on the test's connection until the case ends.
            sweep.CloseForeignWindows();
            break;
        }
    }

    // The case proves something only if a look-up by title would meet the raised window first, so
    // the order is read back through the sweep's own connection. A window that is not listed gets
    // the position past the end.
    void RaiseOver(xcb_window_t window, xcb_window_t other) {
        display.Raise(window, other);
        const std::vector<WindowSystem::WindowId> listed = windowSystem->TopLevelWindows();
        const auto position = [&listed](xcb_window_t id) {
            return std::find(listed.begin(), listed.end(), id) - listed.begin();
        };
        EXPECT_LT(position(window), position(other)) << "the raised window is listed first";
    }

    void Open(const std::string& name, const TestDisplay::WindowSpec& spec) {
        windows[name] = display.Open(spec);
    }

    // Tells TakeCloseRequests how many requests to wait for; a case that expects only zeros waits
    // for none.
    int ExpectedTotal() const {
        int total = 0;
        for (const auto& [names, count] : GetParam().requests) {
            total += count;
        }
        return total;
    }

    // Sums over the names between the bars: 2 requests to A and none to B give 2 for "A|B". A
    // window without requests has no entry in `received` and counts as 0.
    int ReceivedBy(const std::string& names) const {
        int sum = 0;
        std::istringstream list(names);
        for (std::string name; std::getline(list, name, '|');) {
            const auto found = received.find(windows.at(name));
            sum += found == received.end() ? 0 : found->second;
        }
        return sum;
    }

    TestDisplay display;
    std::unique_ptr<AskedWindows> windowSystem =
        std::make_unique<AskedWindows>(ConnectX11WindowSystem());
    std::string caption = StatusCaption;
    // Holds a reference to *windowSystem and reads `caption`, so both must be declared above it:
    // members are built in this order and destroyed in reverse.
    ForeignWindowSweep sweep{*windowSystem, [this] { return caption; }};
    std::map<std::string, xcb_window_t> windows;
    std::map<xcb_window_t, int> received;
};

TEST_P(X11Sweep, AsksExactlyTheForeignWindowsToClose) {
    const SweepCase& sweepCase = GetParam();
    for (const Step& step : sweepCase.steps) {
        Run(step);
    }
    received = display.TakeCloseRequests(ExpectedTotal());
    for (const auto& [names, count] : sweepCase.requests) {
        EXPECT_EQ(ReceivedBy(names), count) << "close requests to " << names;
    }
    for (const WindowSystem::WindowId asked : windowSystem->Asked) {
        const bool opened = std::any_of(windows.begin(), windows.end(), [asked](const auto& named) {
            return named.second == asked;
        });
        EXPECT_TRUE(opened) << "a window the case did not open was asked to close: " << asked;
    }
    std::vector<std::string> recorded;
    // With a count of 3, entries 1 and 2 are copied; with 0, as before any snapshot, the loop does
    // not run.
    for (int i = 1; i < sweep.CurrentCount; ++i) {
        recorded.push_back(sweep.CurrentTitles[static_cast<std::size_t>(i)]);
    }
    // The desktop may have titled windows of its own, so the expected titles are searched for
    // instead of comparing whole lists.
    for (const std::string& title : sweepCase.recorded) {
        EXPECT_NE(std::find(recorded.begin(), recorded.end(), title), recorded.end()) << title;
    }
    if (sweepCase.finalCurrentCount) {
        EXPECT_EQ(sweep.CurrentCount, *sweepCase.finalCurrentCount);
    }
}

// The case name becomes part of the test's name, so it must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, X11Sweep, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });

// The server gives the numbers of a program that has ended to the next
// program that connects, so the first window of that one can carry the
// number of a window that was on the desktop at Start.
TEST(X11SweepOfUserWindows, NumberOfAnEndedProgramsWindowSparesNoNewWindow) {
    const auto windowSystem = ConnectX11WindowSystem();
    ASSERT_TRUE(windowSystem);
    ForeignWindowSweep sweep(*windowSystem, [] { return StatusCaption; });
    TestDisplay program;
    const xcb_window_t editor = program.Open({"Metin düzenleyici"});
    sweep.SnapshotWindows();

    program.EndAsAProgram();
    // This check has to run while the number is free: it finds the editor missing from the list
    // and drops it from the baseline. Without it the next check would see the number listed again
    // and spare the pop-up as the user's window.
    sweep.CloseForeignWindows();
    // Connects right after the first program has ended; another client connecting in between could
    // take the freed numbers.
    TestDisplay next;
    const xcb_window_t popUp = next.Open({"Açılır pencere"});
    // With two different numbers the last expectation would hold even if the sweep never forgot a
    // window.
    ASSERT_EQ(popUp, editor) << "the server gave the new window a number of its own";
    sweep.CloseForeignWindows();

    EXPECT_EQ(next.TakeCloseRequests(1)[popUp], 1);
}

} // namespace

// The sweep's tables and exemptions against a window list the test writes
// down, with every look-up and close request recorded.
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/WindowTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reaches the sweep through its caption callback. A window with this title is recorded like the
// others but must not be looked up or asked to close.
const std::string StatusCaption = "İşlem Durum Penceresi";

using WindowId = WindowSystem::WindowId;
using Ids = std::vector<WindowId>;

struct FakeWindow {
    WindowId id;
    std::string title;
};
using Desktop = std::vector<FakeWindow>;

// Windows numbered from `first` on, in the order of `titles`.
Desktop Numbered(WindowId first, const std::vector<std::string>& titles) {
    Desktop desktop;
    for (const std::string& title : titles) {
        desktop.push_back({first++, title});
    }
    return desktop;
}

// A desktop the test writes down, in the window manager's order. Windows in
// `unlisted` still exist but drop out of the list for a moment.
class RecordingWindowSystem : public WindowSystem {
public:
    Desktop windows;
    WindowSet unlisted;
    std::vector<std::string> lookedUp;
    Ids askedToClose;
    std::vector<Ids> askedIfGone;

    std::vector<WindowId> TopLevelWindows() override {
        Ids ids;
        ids.reserve(windows.size());
        for (const FakeWindow& window : windows) {
            ids.push_back(window.id);
        }
        return ids;
    }
    // Gives one title per id in the same order, empty ones included. Every id must be in
    // `windows`, because the result of `Find` is used without a check.
    std::vector<std::string> TitlesOf(const std::vector<WindowId>& ids) override {
        std::vector<std::string> result;
        result.reserve(ids.size());
        for (const WindowId id : ids) {
            result.push_back(CutTitle(Find(id)->title));
        }
        return result;
    }
    std::optional<WindowId> FindWindowByTitle(const std::string& title,
                                              const WindowSet& spared) override {
        // Recorded before the search, so look-ups that find nothing show up too. The first match
        // in list order wins, and both sides are cut, so a title already cut to 99 characters
        // still finds its window.
        lookedUp.push_back(title);
        for (const FakeWindow& window : windows) {
            if (spared.count(window.id) == 0 && CutTitle(window.title) == CutTitle(title)) {
                return window.id;
            }
        }
        return std::nullopt;
    }
    std::vector<WindowId> GoneOf(const std::vector<WindowId>& ids) override {
        askedIfGone.push_back(ids);
        Ids gone;
        for (const WindowId id : ids) {
            // Gone means neither listed nor in `unlisted`, which separates a closed window from
            // one the list dropped for a moment.
            if (Find(id) == windows.end() && unlisted.count(id) == 0) {
                gone.push_back(id);
            }
        }
        return gone;
    }
    // Only records: the window stays in `windows`, so a later look-up of the same title can find
    // it again.
    void AskToClose(WindowId window) override { askedToClose.push_back(window); }

private:
    Desktop::const_iterator Find(WindowId id) const {
        return std::find_if(windows.begin(), windows.end(),
                            [id](const FakeWindow& window) { return window.id == id; });
    }
};

class SweepLogic : public ::testing::Test {
protected:
    // The sweep's tables are read from slot 1, and their count is one past the last slot in use: a
    // count of 5 gives slots 1 to 4. `count` must be at least 1 and at most the table's size.
    std::vector<std::string> Entries(const std::vector<std::string>& table, int count) {
        return {table.begin() + 1, table.begin() + count};
    }

    RecordingWindowSystem desktop;
    int captionReads = 0;
    // Declared last because the sweep works on `desktop` and its callback counts in
    // `captionReads`; both must exist before it and outlive it.
    ForeignWindowSweep sweep{desktop, [this] {
                                 ++captionReads;
                                 return StatusCaption;
                             }};
};

TEST_F(SweepLogic, WorkedExampleAsksOnlyTheNewcomer) {
    desktop.windows = Numbered(1, {"P", "Q", "R"});
    sweep.SnapshotWindows();
    EXPECT_EQ(sweep.BaselineCount, 4);
    EXPECT_FALSE(sweep.SnapshotMode);

    // Window 10 has no title and is not recorded, so four titles make the count 5. "Q" is known
    // from the snapshot, the caption and the "GDI+" title are exempt, and only "S" is left to look
    // up, which leads to window 11.
    desktop.windows = {{10, ""}, {2, "Q"}, {11, "S"}, {12, StatusCaption}, {13, "x GDI+ y"}};
    sweep.CloseForeignWindows();

    EXPECT_EQ(sweep.CurrentCount, 5);
    EXPECT_EQ(Entries(sweep.CurrentTitles, 5),
              (std::vector<std::string>{"Q", "S", StatusCaption, "x GDI+ y"}));
    EXPECT_EQ(desktop.lookedUp, std::vector<std::string>{"S"});
    EXPECT_EQ(desktop.askedToClose, Ids{11});
    // Only the titles past the baseline and "GDI+" tests read the caption.
    EXPECT_EQ(captionReads, 2);

    // A shorter check leaves the older entries in place, unread.
    desktop.windows = {{2, "Q"}};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 2);
    EXPECT_EQ(sweep.CurrentTitles.at(2), "S");
    EXPECT_EQ(desktop.askedToClose.size(), 1u);
}

TEST_F(SweepLogic, ShorterSnapshotLeavesStaleEntriesUnused) {
    desktop.windows = Numbered(1, {"A", "B", "C"});
    sweep.SnapshotWindows();
    desktop.windows = {{1, "A"}};
    sweep.SnapshotWindows();
    // One title gives a count of 2, while slot 3 still holds "C" from the first snapshot; only
    // slots below the count may spare a window.
    EXPECT_EQ(sweep.BaselineCount, 2);
    EXPECT_EQ(sweep.BaselineTitles.at(3), "C");

    // Window 3 was in the earlier snapshot only: neither its title nor its
    // number spares it now.
    desktop.windows = {{1, "A"}, {3, "C"}};
    sweep.CloseForeignWindows();
    EXPECT_EQ(desktop.askedToClose, Ids{3});
}

TEST_F(SweepLogic, NothingHappensBeforeTheFirstSnapshot) {
    desktop.windows = Numbered(1, {"Sayfoto", "Some editor"});
    sweep.CloseForeignWindows();
    // Stays 0, unlike the count of 1 that a check without titled windows leaves after a snapshot.
    EXPECT_EQ(sweep.CurrentCount, 0);
    EXPECT_TRUE(desktop.lookedUp.empty());
    EXPECT_TRUE(desktop.askedToClose.empty());
}

TEST_F(SweepLogic, CheckWithoutTitledWindowsRecordsAndClosesNothing) {
    desktop.windows = {{1, "A"}};
    sweep.SnapshotWindows();
    desktop.windows = {{2, ""}, {3, ""}};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 1);
    EXPECT_TRUE(desktop.lookedUp.empty());
    EXPECT_EQ(captionReads, 0);
}

TEST_F(SweepLogic, BusyDesktopLeavesNoTitleOut) {
    for (WindowId id = 1; id <= 600; ++id) {
        desktop.windows.push_back({id, "Window " + std::to_string(id)});
    }
    sweep.SnapshotWindows();
    // 600 titles fill slots 1 to 600, and the newcomer below takes slot 601; a table of a smaller
    // fixed size would lose it.
    EXPECT_EQ(sweep.BaselineCount, 601);

    desktop.windows.push_back({601, "Newcomer"});
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 602);
    EXPECT_EQ(desktop.askedToClose, Ids{601});
}

TEST_F(SweepLogic, LongTitlesAreRecordedAndLookedUpCut) {
    const std::string longTitle(120, 'x');
    sweep.SnapshotWindows();
    desktop.windows = {{1, longTitle}};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentTitles.at(1), std::string(99, 'x'));
    EXPECT_EQ(desktop.lookedUp, std::vector<std::string>{std::string(99, 'x')});
    EXPECT_EQ(desktop.askedToClose, Ids{1});
}

// Each new title is looked up on its own. The first request leaves window 1 in the list, so the
// second look-up finds it again and window 2 gets no request.
TEST_F(SweepLogic, TwoWindowsOfOneTitleGiveTwoRequestsToTheFirstFound) {
    sweep.SnapshotWindows();
    desktop.windows = Numbered(1, {"Twin", "Twin"});
    sweep.CloseForeignWindows();
    EXPECT_EQ(desktop.askedToClose, (Ids{1, 1}));
}

enum class Do { Snapshot, Check };

// Each step replaces the whole desktop before the sweep acts on it; `unlisted` names windows that
// `GoneOf` must not report as gone.
struct DesktopStep {
    Do what;
    Desktop windows;
    WindowSystem::WindowSet unlisted = {};
};

struct UserWindowCase {
    std::string name;
    std::vector<DesktopStep> steps;
    Ids askedToClose;
    // The windows asked after at each check that missed some.
    std::vector<Ids> askedIfGone = {};
};

// The windows present at Start are known by their numbers: they are never
// asked to close, and a title look-up passes over them.
TEST(SweepOfUserWindows, SparesTheWindowsOfTheSnapshotByNumber) {
    // In the case of the gone window, the check without window 1 asks after it and learns that it
    // is gone, so its number no longer spares the "Pop-up" that takes it over. In the last case
    // `unlisted` holds window 1, so it is not reported gone and stays spared under its changed
    // title.
    const std::vector<UserWindowCase> cases = {
        {"renamed_user_window_spared_all_run",
         {{Do::Snapshot, {{1, "Gelen kutusu (1)"}}},
          {Do::Check, {{1, "Gelen kutusu (2)"}}},
          {Do::Check, {{1, "Gelen kutusu (3)"}}}},
         {}},
        {"untitled_at_start_titled_later_spared",
         {{Do::Snapshot, {{1, ""}}}, {Do::Check, {{1, "Now titled"}}}},
         {}},
        {"new_window_with_the_user_windows_new_title_asked_past_it",
         {{Do::Snapshot, {{1, "Inbox (1)"}}}, {Do::Check, {{1, "Inbox (2)"}, {5, "Inbox (2)"}}}},
         {5}},
        {"number_of_a_gone_window_no_longer_spares",
         {{Do::Snapshot, {{1, "Editor"}, {2, "Chat"}}},
          {Do::Check, {{2, "Chat"}}},
          {Do::Check, {{1, "Pop-up"}, {2, "Chat (1)"}}}},
         {1},
         {{1}}},
        {"window_missing_from_the_list_but_still_there_stays_spared",
         {{Do::Snapshot, {{1, "Editor"}}},
          {Do::Check, {}, {1}},
          {Do::Check, {{1, "Editor - changed"}}}},
         {},
         {{1}}},
    };
    for (const UserWindowCase& userCase : cases) {
        SCOPED_TRACE(userCase.name);
        RecordingWindowSystem desktop;
        ForeignWindowSweep sweep(desktop, [] { return StatusCaption; });
        for (const DesktopStep& step : userCase.steps) {
            desktop.windows = step.windows;
            desktop.unlisted = step.unlisted;
            if (step.what == Do::Snapshot) {
                sweep.SnapshotWindows();
            } else {
                sweep.CloseForeignWindows();
            }
        }
        EXPECT_EQ(desktop.askedToClose, userCase.askedToClose);
        EXPECT_EQ(desktop.askedIfGone, userCase.askedIfGone);
    }
}

// A window manager that had not yet framed the program's main window at Start
// lists it afterwards, under a frame of its own, with a title the snapshot
// does not hold: the main window is still the program's own.
TEST(SweepOfTheProgramsWindows, SparesTheMainWindowFramedAfterTheSnapshot) {
    RecordingWindowSystem desktop;
    ForeignWindowSweep sweep(
        desktop, [] { return StatusCaption; }, [] { return std::string("Sayfoto for web pages"); });
    desktop.windows = {{1, "Editor"}, {2, ""}};
    sweep.SnapshotWindows();
    // Window 3 has neither a number nor a title from the snapshot; the title callback passed as
    // the third argument is what spares it. Window 4 shows that the sweep still acts on others.
    desktop.windows = {{1, "Editor"}, {3, "Sayfoto for web pages"}, {4, "Pop-up"}};
    sweep.CloseForeignWindows();
    EXPECT_EQ(desktop.askedToClose, std::vector<ForeignWindowSweep::WindowId>{4});
}

struct CutCase {
    std::string title;
    std::string expected;
};

TEST(CutTitle, KeepsWhole99CharactersAndEndsAtZero) {
    const std::string ascii99(99, 'a');
    std::string turkish99;
    for (int i = 0; i < 99; ++i) {
        turkish99 += "ş";
    }
    // The limit counts characters, not bytes: 99 times "ş" takes 198 bytes in UTF-8 and is kept
    // whole, and after 98 letters one three-byte "€" still fits. The explicit length 5 carries the
    // zero byte into the string, where a plain literal would end at it.
    const std::vector<CutCase> cases = {
        {"", ""},
        {ascii99, ascii99},
        {ascii99 + "b", ascii99},
        {turkish99 + "ğ", turkish99},
        {std::string(98, 'a') + "€€", std::string(98, 'a') + "€"},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const CutCase& cutCase : cases) {
        EXPECT_EQ(CutTitle(cutCase.title), cutCase.expected) << cutCase.title;
    }
}

} // namespace

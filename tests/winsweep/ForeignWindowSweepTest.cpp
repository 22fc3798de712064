// The sweep's tables and exemptions against a window list the test writes
// down, with every look-up and close request recorded.
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/WindowTitle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string StatusCaption = "İşlem Durum Penceresi";

// A desktop whose windows are numbered by their place in the list (from 1).
class RecordingWindowSystem : public WindowSystem {
public:
    std::vector<std::string> titles;
    std::vector<std::string> lookedUp;
    std::vector<WindowId> askedToClose;

    std::vector<WindowId> TopLevelWindows() override {
        std::vector<WindowId> windows;
        windows.reserve(titles.size());
        for (WindowId id = 1; id <= titles.size(); ++id) {
            windows.push_back(id);
        }
        return windows;
    }
    std::vector<std::string> TitlesOf(const std::vector<WindowId>& windows) override {
        std::vector<std::string> result;
        result.reserve(windows.size());
        for (const WindowId id : windows) {
            result.push_back(CutTitle(titles.at(id - 1)));
        }
        return result;
    }
    std::optional<WindowId> FindWindowByTitle(const std::string& title) override {
        lookedUp.push_back(title);
        for (WindowId id = 1; id <= titles.size(); ++id) {
            if (CutTitle(titles[id - 1]) == CutTitle(title)) {
                return id;
            }
        }
        return std::nullopt;
    }
    void AskToClose(WindowId window) override { askedToClose.push_back(window); }
};

class SweepLogic : public ::testing::Test {
protected:
    std::vector<std::string> Entries(const std::vector<std::string>& table, int count) {
        return {table.begin() + 1, table.begin() + count};
    }

    RecordingWindowSystem desktop;
    int captionReads = 0;
    ForeignWindowSweep sweep{desktop, [this] {
                                 ++captionReads;
                                 return StatusCaption;
                             }};
};

TEST_F(SweepLogic, WorkedExampleAsksOnlyTheNewcomer) {
    desktop.titles = {"P", "Q", "R"};
    sweep.SnapshotWindows();
    EXPECT_EQ(sweep.BaselineCount, 4);
    EXPECT_FALSE(sweep.SnapshotMode);

    desktop.titles = {"", "Q", "S", StatusCaption, "x GDI+ y"};
    sweep.CloseForeignWindows();

    EXPECT_EQ(sweep.CurrentCount, 5);
    EXPECT_EQ(Entries(sweep.CurrentTitles, 5),
              (std::vector<std::string>{"Q", "S", StatusCaption, "x GDI+ y"}));
    EXPECT_EQ(desktop.lookedUp, std::vector<std::string>{"S"});
    EXPECT_EQ(desktop.askedToClose, std::vector<WindowSystem::WindowId>{3});
    // Only the titles past the baseline and "GDI+" tests read the caption.
    EXPECT_EQ(captionReads, 2);

    // A shorter check leaves the older entries in place, unread.
    desktop.titles = {"Q"};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 2);
    EXPECT_EQ(sweep.CurrentTitles.at(2), "S");
    EXPECT_EQ(desktop.askedToClose.size(), 1u);
}

TEST_F(SweepLogic, ShorterSnapshotLeavesStaleEntriesUnused) {
    desktop.titles = {"A", "B", "C"};
    sweep.SnapshotWindows();
    desktop.titles = {"A"};
    sweep.SnapshotWindows();
    EXPECT_EQ(sweep.BaselineCount, 2);
    EXPECT_EQ(sweep.BaselineTitles.at(3), "C");

    desktop.titles = {"A", "C"};
    sweep.CloseForeignWindows();
    EXPECT_EQ(desktop.askedToClose, std::vector<WindowSystem::WindowId>{2});
}

TEST_F(SweepLogic, NothingHappensBeforeTheFirstSnapshot) {
    desktop.titles = {"Sayfoto", "Some editor"};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 0);
    EXPECT_TRUE(desktop.lookedUp.empty());
    EXPECT_TRUE(desktop.askedToClose.empty());
}

TEST_F(SweepLogic, CheckWithoutTitledWindowsRecordsAndClosesNothing) {
    desktop.titles = {"A"};
    sweep.SnapshotWindows();
    desktop.titles = {"", ""};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 1);
    EXPECT_TRUE(desktop.lookedUp.empty());
    EXPECT_EQ(captionReads, 0);
}

TEST_F(SweepLogic, BusyDesktopLeavesNoTitleOut) {
    for (int i = 0; i < 600; ++i) {
        desktop.titles.push_back("Window " + std::to_string(i));
    }
    sweep.SnapshotWindows();
    EXPECT_EQ(sweep.BaselineCount, 601);

    desktop.titles.push_back("Newcomer");
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentCount, 602);
    EXPECT_EQ(desktop.askedToClose, std::vector<WindowSystem::WindowId>{601});
}

TEST_F(SweepLogic, LongTitlesAreRecordedAndLookedUpCut) {
    const std::string longTitle(120, 'x');
    sweep.SnapshotWindows();
    desktop.titles = {longTitle};
    sweep.CloseForeignWindows();
    EXPECT_EQ(sweep.CurrentTitles.at(1), std::string(99, 'x'));
    EXPECT_EQ(desktop.lookedUp, std::vector<std::string>{std::string(99, 'x')});
    EXPECT_EQ(desktop.askedToClose, std::vector<WindowSystem::WindowId>{1});
}

TEST_F(SweepLogic, TwoWindowsOfOneTitleGiveTwoRequestsToTheFirstFound) {
    sweep.SnapshotWindows();
    desktop.titles = {"Twin", "Twin"};
    sweep.CloseForeignWindows();
    EXPECT_EQ(desktop.askedToClose, (std::vector<WindowSystem::WindowId>{1, 1}));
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

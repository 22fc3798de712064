/*
 * Steps a scrolling label by hand and checks how its scroll buffer is padded, rotated and rebuilt,
 * then checks the marquee that the About page creates. The fixture's tests set text, width, font
 * or direction and compare two strings: the buffer, and the caption, which a tick makes equal to
 * the buffer. Between a rebuild and the next tick the two can differ, so several tests read them
 * separately. Expected widths are measured in the label's own font, so no pixel width of a
 * character is written down here.
 */
#include "about/AboutPage.h"
#include "about/JvScrollingLabel.h"

#include "tests/support/WaitUntil.h"
#include <QFont>
#include <QFontMetrics>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A label sized and fonted like the About tab's marquee, not shown, so that
// only the calls a test makes change it.
struct ScrollingLabelTest : ::testing::Test {
    TJvScrollingLabel label;
    ScrollingLabelTest() {
        QFont font = label.font();
        font.setPixelSize(11);
        // The font goes in before a test sets its text, because a later font change does not pad
        // the buffer again.
        label.setFont(font);
        label.resize(255, 13);
    }
    // Uses the font the label has at the time of the call, and the advance width, which counts
    // trailing spaces.
    int TextWidth(const QString& text) const {
        return QFontMetrics(label.font()).horizontalAdvance(text);
    }
    // Calls Tick directly, so the number of steps is exact. The label's timer is active from
    // construction, but it cannot fire while no event loop runs.
    QStringList Ticks(int count) {
        QStringList captions;
        for (int i = 0; i < count; ++i) {
            label.Tick();
            EXPECT_EQ(label.text(), label.ScrollBuffer());
            captions << label.text();
        }
        return captions;
    }
};

TEST_F(ScrollingLabelTest, ConstructedWithDefaultsAndRunningTimer) {
    EXPECT_EQ(label.ScrollInterval(), 50u);
    EXPECT_TRUE(label.Scrolling());
    EXPECT_FALSE(label.NoGrap());
    EXPECT_EQ(label.ScrollDirection, sdLeftToRight);
    EXPECT_FALSE(label.Text().isEmpty());
    // The constructor does not pad: buffer and caption are the bare text.
    EXPECT_EQ(label.ScrollBuffer(), label.Text());
    EXPECT_EQ(label.text(), label.Text());
    EXPECT_TRUE(label.ScrollTimer().isActive());
    EXPECT_EQ(label.ScrollTimer().interval(), 50);
}

TEST_F(ScrollingLabelTest, RotatesOneCharacterPerTickEitherWay) {
    struct Case {
        TLabelDirection direction;
        QStringList captions;
    };
    // With NoGrap on, "abc" gets one space, so the buffer has four characters and four ticks bring
    // it back to "abc ". Right to left moves the first character to the end ("abc " to "bc a");
    // left to right moves the last one to the front ("abc " to " abc").
    const Case cases[] = {
        {sdRightToLeft, {"bc a", "c ab", " abc", "abc "}},
        {sdLeftToRight, {" abc", "c ab", "bc a", "abc "}},
    };
    for (const Case& c : cases) {
        label.SetNoGrap(true);
        label.SetText(QStringLiteral("abc"));
        EXPECT_EQ(label.text(), "abc") << "the caption shows the bare text until the first tick";
        EXPECT_EQ(label.ScrollBuffer(), "abc ");
        label.ScrollDirection = c.direction;
        EXPECT_EQ(Ticks(4), c.captions);
    }
}

TEST_F(ScrollingLabelTest, EmptyAndOneCharacterBuffers) {
    label.SetText(QString());
    const QString blank = label.ScrollBuffer();
    ASSERT_FALSE(blank.isEmpty());
    EXPECT_EQ(blank.trimmed(), QString());
    EXPECT_GE(TextWidth(blank), label.width());
    // One space less would leave a gap, so padding ends at the first width that reaches the
    // label's. Were a space 3 pixels wide, 85 of them would fill the 255 pixels and 84 would not.
    EXPECT_LT(TextWidth(blank.chopped(1)), label.width()) << "just wide enough, no wider";
    EXPECT_EQ(Ticks(2), QStringList({blank, blank}));

    label.resize(0, 13);
    // Qt holds back the resize event of a hidden widget, so setting the text again is what pads
    // for width 0. Empty text already reaches that width and gets no space, which leaves Tick an
    // empty buffer to cope with.
    label.SetText(QString());
    EXPECT_EQ(label.ScrollBuffer(), QString());
    label.Tick();
    EXPECT_EQ(label.ScrollBuffer(), QString());
    // Switching NoGrap rebuilds the buffer by itself, without a new text.
    label.SetNoGrap(true);
    EXPECT_EQ(label.ScrollBuffer(), " ");

    label.SetText(QString());
    EXPECT_EQ(Ticks(3), QStringList({" ", " ", " "}));
}

TEST_F(ScrollingLabelTest, PadsNarrowTextToTheLabelsWidth) {
    label.SetText(QStringLiteral("abc"));
    const QString buffer = label.ScrollBuffer();
    ASSERT_TRUE(buffer.startsWith("abc "));
    // Position 3 is the first one behind "abc", so this finds that the padding holds nothing but
    // spaces.
    EXPECT_EQ(buffer.mid(3).trimmed(), QString());
    EXPECT_GE(TextWidth(buffer), label.width());
    EXPECT_LT(TextWidth(buffer.chopped(1)), label.width());
}

TEST_F(ScrollingLabelTest, WideTextGetsExactlyOneSpaceInEitherMode) {
    const QString wide = QString(80, QLatin1Char('W'));
    // Were the text narrower than the label, the pass with NoGrap off would need more than one
    // space and the shared expectation below would not hold.
    ASSERT_GT(TextWidth(wide), label.width());
    for (bool noGrap : {false, true}) {
        label.SetNoGrap(noGrap);
        label.SetText(wide);
        EXPECT_EQ(label.ScrollBuffer(), wide + " ") << "NoGrap " << noGrap;
    }
}

TEST_F(ScrollingLabelTest, StopsPaddingAtTenThousandSpaces) {
    QFont tiny = label.font();
    tiny.setPixelSize(1);
    label.setFont(tiny);
    label.resize(100000, 13);
    label.SetText(QStringLiteral("x"));
    // Shows that the limit ended the padding: the buffer is still narrower than the label, so the
    // width cannot have ended it.
    ASSERT_LT(TextWidth(label.ScrollBuffer()), label.width());
    EXPECT_EQ(label.ScrollBuffer().size(), 1 + 10000);
}

// The direction is still the default left to right, so "abc " reaches "bc a" on the third tick, by
// way of " abc" and "c ab". It comes round again every four ticks, so a wait that misses it once
// can still see it.
TEST_F(ScrollingLabelTest, ZeroIntervalStopsTicksAndPositiveRestartsThem) {
    label.SetNoGrap(true);
    label.SetText(QStringLiteral("abc"));
    label.SetScrollInterval(0);
    EXPECT_FALSE(label.ScrollTimer().isActive());
    label.SetScrollInterval(10);
    EXPECT_TRUE(label.ScrollTimer().isActive());
    EXPECT_EQ(label.ScrollTimer().interval(), 10);
    // The real timer now drives the ticks, from where the text stood.
    ASSERT_TRUE(WaitUntil([&] { return label.ScrollBuffer() == QStringLiteral("bc a"); }, 2000));
    label.SetScrolling(false);
    EXPECT_FALSE(label.ScrollTimer().isActive());
    EXPECT_EQ(label.ScrollBuffer().size(), 4) << "stopping keeps the rotation";
}

TEST_F(ScrollingLabelTest, DirectionSwitchedMidCycleReversesFromThere) {
    // With scrolling off the timer stays out of the way, while direct calls to Tick still rotate
    // the buffer.
    label.SetScrolling(false);
    label.SetNoGrap(true);
    label.SetText(QStringLiteral("abcd"));
    label.ScrollDirection = sdRightToLeft;
    EXPECT_EQ(Ticks(2), QStringList({"bcd a", "cd ab"}));
    // Assigning the direction does not rebuild the buffer. The next two ticks take back the two
    // before: "cd ab" becomes "bcd a", then "abcd ".
    label.ScrollDirection = sdLeftToRight;
    EXPECT_EQ(Ticks(2), QStringList({"bcd a", "abcd "}));
}

TEST_F(ScrollingLabelTest, ResizeNoGrapAndTextRestartFromTheBeginning) {
    label.SetScrolling(false);
    label.show(); // a shown label gets its resize events at once
    label.ScrollDirection = sdRightToLeft;
    label.SetText(QStringLiteral("abc"));
    const QString padded255 = label.ScrollBuffer();

    label.Tick();
    label.resize(100, 13);
    EXPECT_TRUE(label.ScrollBuffer().startsWith("abc "));
    EXPECT_LT(label.ScrollBuffer().size(), padded255.size()) << "re-padded for the new width";
    // Behind "abc" the old buffer held only padding, so one tick to the left gave "bc", that
    // padding and "a". The resize rebuilt the buffer but left this caption standing.
    EXPECT_EQ(label.text(), "bc" + padded255.mid(3) + "a") << "caption changes from the next tick";

    label.Tick();
    // NoGrap is already false here, so setting the same value restarts the text too.
    label.SetNoGrap(false);
    EXPECT_TRUE(label.ScrollBuffer().startsWith("abc "));

    label.Tick();
    label.SetText(QStringLiteral("xyz"));
    EXPECT_TRUE(label.ScrollBuffer().startsWith("xyz "));
    // A new text replaces the caption at once, unlike the resize above.
    EXPECT_EQ(label.text(), "xyz");
}

TEST_F(ScrollingLabelTest, FontChangeKeepsTheOldPadding) {
    label.SetText(QStringLiteral("abc"));
    const QString padded = label.ScrollBuffer();
    QFont larger = label.font();
    // At 30 pixels fewer spaces would fill the label, so a buffer padded again would be shorter
    // and the comparisons below would fail.
    larger.setPixelSize(30);
    label.setFont(larger);
    EXPECT_EQ(label.ScrollBuffer(), padded);
    label.show(); // the first show's resize event brings no new size
    EXPECT_EQ(label.ScrollBuffer(), padded);
}

TEST(AboutMarqueeTest, PadsItsTextWithOneSpaceAndScrollsLeft) {
    AboutPage page;
    const TJvScrollingLabel& marquee = *page.JvScrollingLabel1;
    EXPECT_EQ(marquee.Text().size(), 150);
    EXPECT_TRUE(marquee.Text().endsWith(QString(92, QLatin1Char(' '))));
    // 150 characters less 92 trailing spaces leave 58, so index 57 is the last one that is not a
    // space. With the space the label adds, 93 spaces pass before the text begins again.
    EXPECT_NE(marquee.Text().at(57), QLatin1Char(' '));
    EXPECT_EQ(marquee.ScrollBuffer(), marquee.Text() + " ");
    EXPECT_EQ(marquee.ScrollDirection, sdRightToLeft);
    EXPECT_EQ(marquee.ScrollInterval(), 50u);
    EXPECT_TRUE(marquee.ScrollTimer().isActive());
    EXPECT_FALSE(marquee.NoGrap());
}

} // namespace

/*
 * Checks how a link reacts to the pointer and to clicks: its font, the application's tool-tip
 * colour, and the order of its callbacks, which the fixture writes to a log. Most tests send enter
 * and leave events by hand, so they need no real pointer; the last one moves the pointer over a
 * link on a shown page. The opener and the tool-tip palette are shared by the whole program, so
 * the fixture saves both and puts them back.
 */
#include "about/AboutPage.h"
#include "about/JvHotLink.h"
#include "about/ToolTipColour.h"

#include "tests/support/WaitUntil.h"
#include <QApplication>
#include <QEnterEvent>
#include <QPalette>
#include <QRegularExpression>
#include <QToolTip>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

void Enter(QWidget& widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)));
    // Sent and not posted: the link has handled the event when this returns, so a test can check
    // the result on its next line.
    QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// Every test starts from a known tool-tip colour and records what the link
// would have opened instead of starting a browser.
struct HotLinkTest : ::testing::Test {
    // Declared before the link, so it is destroyed after it and the callbacks that write to it
    // cannot outlive it.
    QStringList log;
    // This and the palette are read by member initialisers, which run before the constructor's
    // body replaces the two.
    TJvHotLink::UrlOpenerFunction previousOpener = TJvHotLink::UrlOpener;
    QPalette previousToolTips = QToolTip::palette();
    TJvHotLink link;

    HotLinkTest() {
        TJvHotLink::UrlOpener = [this](const QUrl& url) { log << "open " + url.toString(); };
        SetApplicationToolTipColour(Qt::yellow);
        link.HintColor = Qt::green;
        link.OnMouseEnter = [this](QObject*) { log << "enter"; };
        link.OnMouseLeave = [this](QObject*) { log << "leave"; };
        link.SetCaption(QStringLiteral("bbs.example"));
    }
    ~HotLinkTest() override {
        // The opener captures this fixture, so it must not stay in the static member once the
        // fixture is gone.
        TJvHotLink::UrlOpener = previousOpener;
        QToolTip::setPalette(previousToolTips);
    }
};

TEST_F(HotLinkTest, ConstructedAsALink) {
    EXPECT_TRUE(link.HotTrack);
    EXPECT_EQ(link.HotTrackFont.Color, QColor(Qt::blue));
    EXPECT_TRUE(link.HotTrackFont.Face.underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link.MouseOver());
    // The fixture sets a caption but no address, so this one comes from the link itself.
    EXPECT_FALSE(link.Url.isEmpty());
}

TEST_F(HotLinkTest, WithoutHotTrackOnlyTheToolTipColourChanges) {
    link.HotTrack = false;
    const TFont before = WidgetFont(link);
    Enter(link);
    EXPECT_TRUE(link.MouseOver());
    // Green is the link's HintColor, in force only while the pointer is over it; yellow is what
    // the fixture set before.
    EXPECT_EQ(ApplicationToolTipColour(), QColor(Qt::green));
    EXPECT_EQ(WidgetFont(link), before);
    Leave(link);
    EXPECT_EQ(ApplicationToolTipColour(), QColor(Qt::yellow));
    EXPECT_EQ(WidgetFont(link), before);
    EXPECT_EQ(log, QStringList({"enter", "leave"}));
}

TEST_F(HotLinkTest, HotTrackSwapsFontAndLeavingRestoresWhatWasThere) {
    const TFont before = WidgetFont(link);
    Enter(link);
    EXPECT_EQ(WidgetFont(link).Color, QColor(Qt::blue));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.SavedFont(), before);
    // Something else changes the tool-tip colour and the font while hot.
    SetApplicationToolTipColour(Qt::red);
    QFont bold = link.font();
    bold.setBold(true);
    link.setFont(bold);
    // It must not save again: the saved font would then be the bold hot one and the saved colour
    // red, and leaving would bring those back.
    Enter(link); // a second enter only fires the event
    Leave(link);
    Leave(link); // as does a second leave
    EXPECT_EQ(ApplicationToolTipColour(), QColor(Qt::yellow));
    EXPECT_EQ(WidgetFont(link), before);
    EXPECT_EQ(log, QStringList({"enter", "enter", "leave", "leave"}));
}

TEST_F(HotLinkTest, HotTrackSwitchedOffWhileHotLeavesTheHotFont) {
    Enter(link);
    const TFont hot = WidgetFont(link);
    link.HotTrack = false;
    Leave(link);
    // HotTrack is looked at again on leaving: switched off, the font is not put back, while the
    // tool-tip colour still is.
    EXPECT_EQ(WidgetFont(link), hot);
    EXPECT_EQ(ApplicationToolTipColour(), QColor(Qt::yellow));
}

TEST_F(HotLinkTest, HotTrackFontIsACopy) {
    TFont given{QFont(QStringLiteral("Serif")), QColor(Qt::darkRed)};
    given.Face.setPixelSize(20);
    link.HotTrackFont = given;
    // Changed after the assignment, to show that the link shares nothing with the font it was
    // given: it stays at 20 pixels and dark red.
    given.Face.setPixelSize(40);
    given.Color = Qt::cyan;
    EXPECT_EQ(link.HotTrackFont.Face.pixelSize(), 20);
    EXPECT_EQ(link.HotTrackFont.Color, QColor(Qt::darkRed));
}

TEST_F(HotLinkTest, ClickFiresOnClickThenOpensTheAddressEveryTime) {
    link.Url = QStringLiteral("http://bbs.example/");
    link.OnClick = [this](QObject*) { log << "click"; };
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::mouseClick(&link, Qt::RightButton);
    // The filter drops any "enter" and "leave" entries, which are not at issue here. Three presses
    // leave two pairs, as the right button neither fires OnClick nor opens the address.
    EXPECT_EQ(
        log.filter(QRegularExpression("^(click|open)")),
        QStringList({"click", "open http://bbs.example/", "click", "open http://bbs.example/"}));
}

// Stands outside the fixture, since it only hovers and never clicks, so the opener is not called.
TEST(AboutLinkTest, HotTrackingKeepsTheLinksSizeAndFollowsThePointer) {
    AboutPage page;
    page.resize(AboutPage::DesignSize);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TJvHotLink& link = *page.JvHotLink1;
    const QSize size = link.size();
    const TFont normal = WidgetFont(link);
    EXPECT_EQ(normal.Color, page.palette().color(QPalette::WindowText));
    EXPECT_FALSE(normal.Face.underline());

    // The real pointer, moved by the X server onto the link and away again.
    QCursor::setPos(link.mapToGlobal(link.rect().center()));
    // The move comes back from the X server as events, so the state has to be waited for and
    // cannot be read at once.
    ASSERT_TRUE(WaitUntil([&] { return link.MouseOver(); }, 5000));
    EXPECT_EQ(WidgetFont(link).Color, QColor(Qt::blue));
    EXPECT_TRUE(link.font().underline());
    // The link was sized for its normal font; swapping in the underlined one must not make it grow
    // or shrink.
    EXPECT_EQ(link.size(), size);
    // The panel that holds the link starts at (152, 16), so (5, 5) is on the page but clear of the
    // link.
    QCursor::setPos(page.mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(WaitUntil([&] { return !link.MouseOver(); }, 5000));
    EXPECT_EQ(WidgetFont(link), normal);
    EXPECT_EQ(link.size(), size);
}

} // namespace

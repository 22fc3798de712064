/*
 * Checks the about page's rounding, layout, looks, help text and tab order. Most tests share a
 * fixture that puts a page of the design size into a larger shown window; the layout tests then
 * resize the page and compare positions that follow from scaling each control's centre while its
 * size stays fixed. The expected numbers depend on the design size of 784 x 545.
 */
#include "about/AboutPage.h"
#include "about/JvHotLink.h"
#include "about/JvScrollingLabel.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

TEST(ProportionalCentresTest, ScalesAndRoundsHalvesAwayFromZero) {
    struct Case {
        int value, now, reference, expected;
    };
    // Each case is value * now / reference. Exact halves go away from zero on both sides: 1 * 1 /
    // 2 gives 1 and -1 * 1 / 2 gives -1, where adding a half and truncating would give 0 for the
    // second.
    const Case cases[] = {
        {392, 785, 784, 393}, // 392.5
        {392, 784, 784, 392}, {403, 1568, 784, 806}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {3, 1, 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleRounded(c.value, c.now, c.reference), c.expected)
            << c.value << "*" << c.now << "/" << c.reference;
    }
}

// The page inside a shown parent, so that resizing it delivers its resize
// events at once.
struct AboutPageTest : ::testing::Test {
    // Declared before the page, whose initialiser takes its address. As the parent it also deletes
    // the page, so the fixture has no destructor.
    QWidget window;
    AboutPage* page = new AboutPage(&window);
    AboutPageTest() {
        // Large enough to hold the page at 1568 x 1090, twice its design size. The window has no
        // layout, so the page keeps whatever size a test gives it.
        window.resize(1600, 1100);
        page->resize(AboutPage::DesignSize);
        window.show();
    }
};

TEST_F(AboutPageTest, EveryControlAtItsDesignedPlaceAtTheInitialSize) {
    EXPECT_EQ(page->Label14->geometry(), QRect(56, 142, 694, 74));
    EXPECT_EQ(page->Label15->geometry(), QRect(328, 254, 106, 13));
    EXPECT_EQ(page->Memo2->geometry(), QRect(29, 286, 737, 234));
    EXPECT_EQ(page->Panel5->geometry(), QRect(152, 16, 481, 129));
    EXPECT_EQ(page->JvHotLink1->parentWidget(), page->Panel5);
    EXPECT_EQ(page->JvHotLink1->pos(), QPoint(92, 4));
    EXPECT_EQ(page->JvScrollingLabel1->parentWidget(), page->Panel5);
    EXPECT_EQ(page->JvScrollingLabel1->geometry(), QRect(110, 103, 255, 13));

    // The children in creation order, which is also their stacking and tab
    // order: the panel lies over the slogan where they overlap.
    const QObjectList children = page->children();
    const QList<QObject*> expected = {page->Label14, page->Label15, page->Memo2, page->Panel5};
    EXPECT_EQ(children.mid(0, 4), expected);
    // Row 143 lies in both controls: the slogan starts at 142 and the panel's last row is 16 + 129
    // - 1 = 144. The panel was created later, so it is the one found.
    EXPECT_EQ(page->childAt(300, 143), page->Panel5);
}

TEST_F(AboutPageTest, ControlsMoveApartProportionallyKeepingTheirSizes) {
    const QSize label14 = page->Label14->size();
    const QSize panel5 = page->Panel5->size();
    const QSize memo2 = page->Memo2->size();
    page->resize(1568, 1090);
    // The slogan's centre is (56 + 347, 142 + 37) = (403, 179). Doubled it is (806, 358), and
    // taking off half the size again gives (459, 321).
    EXPECT_EQ(page->Label14->pos(), QPoint(459, 321));
    EXPECT_EQ(page->Panel5->pos(), QPoint(544, 96));
    EXPECT_EQ(page->Label14->size(), label14);
    EXPECT_EQ(page->Panel5->size(), panel5);
    EXPECT_EQ(page->Memo2->size(), memo2);
    EXPECT_EQ(page->JvHotLink1->pos(), QPoint(92, 4)) << "the panel's contents move with it";

    // One pixel wider than designed: the panel's centre 392 becomes 392 * 785 / 784 = 392.5,
    // rounded to 393, and 393 - 240 = 153. Going back to the design size must then give exactly
    // 152, so rounding may not add up over resizes.
    page->resize(785, 545);
    EXPECT_EQ(page->Panel5->x(), 153) << "the centre 392.5 rounds up";
    page->resize(AboutPage::DesignSize);
    EXPECT_EQ(page->Panel5->geometry(), QRect(152, 16, 481, 129));
}

TEST_F(AboutPageTest, AControlMovedByOtherMeansTakesANewReference) {
    page->Label15->setGeometry(100, 100, 40, 20); // centre (120, 110) at 784 x 545
    page->resize(1568, 1090);
    // The centre (120, 110) doubles to (240, 220); less half of 40 x 20 that is (220, 210).
    // Scaling from the designed place would put the label elsewhere.
    EXPECT_EQ(page->Label15->geometry(), QRect(220, 210, 40, 20));
}

TEST_F(AboutPageTest, LooksAsDesigned) {
    EXPECT_EQ(page->Label14->font().pixelSize(), 64);
    EXPECT_EQ(page->Label14->text().size(), 26);
    EXPECT_TRUE(page->Label14->autoFillBackground());
    EXPECT_TRUE(page->Label15->text().startsWith("[Programlayan: "));
    EXPECT_TRUE(page->Label15->text().endsWith("]"));
    EXPECT_EQ(page->Label15->font().pixelSize(), 11);
    // Both slogan and credit fit their boxes.
    EXPECT_LE(page->Label14->fontMetrics().horizontalAdvance(page->Label14->text()), 694);
    // 694 and 106 are the widths of the two boxes in the layout test and must change together with
    // them.
    EXPECT_LE(page->Label15->fontMetrics().horizontalAdvance(page->Label15->text()), 106);

    EXPECT_EQ(page->Memo2->palette().color(QPalette::Base), QColor(0xB9, 0xD1, 0xEA));
    EXPECT_EQ(page->Memo2->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(page->Memo2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(page->Memo2->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(page->Memo2->isReadOnly());

    EXPECT_EQ(page->JvHotLink1->font().pixelSize(), 75);
    EXPECT_FALSE(page->JvHotLink1->autoFillBackground()) << "the panel shows through";
    EXPECT_EQ(page->JvHotLink1->Url, "http://" + page->JvHotLink1->text() + "/");
    EXPECT_TRUE(page->JvHotLink1->HotTrack);
    EXPECT_EQ(page->JvHotLink1->HotTrackFont.Face.pixelSize(), 75);
    EXPECT_EQ(page->JvHotLink1->HotTrackFont.Color, QColor(Qt::blue));
    EXPECT_TRUE(page->JvHotLink1->HotTrackFont.Face.underline());
    EXPECT_EQ(page->JvHotLink1->size(), page->JvHotLink1->sizeHint()) << "sized to its text";
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(page->JvHotLink1);
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), page->JvHotLink1->text());
    EXPECT_TRUE(page->JvScrollingLabel1->autoFillBackground());
    EXPECT_TRUE(page->JvScrollingLabel1->Text().startsWith(page->JvHotLink1->text() + " - "));
    EXPECT_TRUE(page->JvScrollingLabel1->Text().contains(page->Label14->text()));
}

TEST_F(AboutPageTest, HelpTextHasItsFortyLinesAndSections) {
    QStringList lines;
    // A block is one paragraph however often the view wraps it, so the count does not depend on
    // the memo's width or font.
    for (QTextBlock block = page->Memo2->document()->begin(); block.isValid();
         block = block.next()) {
        lines << block.text();
    }
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines[0], "Program Hakkında:");
    EXPECT_EQ(lines[10], "Kullanımı:");
    EXPECT_EQ(lines[24], "Önemli Not:");
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(lines.filter(QStringLiteral("\t%1- ").arg(step)).size(), 1) << step;
    }
    EXPECT_TRUE(lines[16].startsWith(QString(17, QLatin1Char(' ')) + "k"));
    EXPECT_TRUE(lines[37].startsWith("<html>"));
    EXPECT_TRUE(lines[39].endsWith("</html>"));
    // From the "Önemli Not:" heading to the end no line may start with a tab, unlike the numbered
    // steps above it.
    for (int i = 24; i < 40; ++i) {
        EXPECT_FALSE(lines[i].startsWith('\t')) << i;
    }
}

TEST_F(AboutPageTest, HelpTextComesFirstWhenTabbingThroughThePage) {
    QWidget* first = page->nextInFocusChain();
    // The focus chain is a ring, so the walk comes back to the page if nothing in it takes the Tab
    // key; the loop then stops and the comparison fails instead of running on for ever.
    while (first != page && !(first->focusPolicy() & Qt::TabFocus)) {
        first = first->nextInFocusChain();
    }
    EXPECT_EQ(first, page->Memo2);
}

} // namespace

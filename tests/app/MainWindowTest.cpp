// The main window's layout, defaults and captions.
#include "app/FramePlacement.h"
#include "app/Unit1.h"
#include "common/AddressList.h"
#include "common/MainTabs.h"
#include "status/Unit2.h"

#include "tests/support/ScreenFrame.h"
#include "tests/support/WaitUntil.h"
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    // form1 is built from a reference to form2, so form2 has to be declared first: members are
    // constructed in order of declaration and destroyed in reverse, and form1 is gone before
    // form2. gtest makes a new fixture for each test, so text or tabs changed in one test do not
    // reach the next.
    TForm2 form2;
    TForm1 form1{form2};
};

TEST_F(MainWindow, StartsOnTheAboutTabWithTabPagesOfTheDesignedSize) {
    form1.show();
    EXPECT_EQ(form1.windowTitle(), "Sayfoto for web pages");
    EXPECT_TRUE(form1.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(form1.PageControl1->count(), 3);
    EXPECT_EQ(form1.PageControl1->tabText(0), "Sayfoto");
    EXPECT_EQ(form1.PageControl1->tabText(1), "Tara");
    EXPECT_EQ(form1.PageControl1->tabText(2), "Hakkında");
    EXPECT_EQ(form1.PageControl1->currentIndex(), AboutTab);
    // The page takes its size from the layout after show(), so the size is awaited instead of read
    // once; a failure prints the size that was reached.
    ASSERT_TRUE(WaitUntil([&] { return form1.TabSheet3->size() == QSize(784, 545); }))
        << form1.TabSheet3->width() << "x" << form1.TabSheet3->height();
    EXPECT_EQ(form1.minimumSize(), form1.size());
    EXPECT_FALSE(form2.isVisible());
}

TEST_F(MainWindow, SettingsPageHoldsItsControlsAndDefaults) {
    EXPECT_EQ(AddressCount(*form1.Memo1), 47);
    for (int i = 0; i < 47; ++i) {
        EXPECT_TRUE(AddressAt(*form1.Memo1, i).startsWith("http://")) << i;
    }
    EXPECT_EQ(form1.Edit1->text(), "200");
    EXPECT_EQ(form1.Edit2->text(), "150");
    EXPECT_EQ(form1.Edit1->toolTip(), "weight");
    EXPECT_EQ(form1.Edit2->toolTip(), "height");
    EXPECT_EQ(form1.Edit3->text(), "");
    EXPECT_FALSE(form1.Edit3->isEnabled());
    EXPECT_EQ(form1.Button1->text(), "Başla");
    EXPECT_EQ(form1.Button1->geometry(), QRect(680, 447, 81, 29));
    EXPECT_EQ(form1.Button2->text(), "Gözat...");
    EXPECT_EQ(form1.Button2->geometry(), QRect(217, 51, 62, 26));
    EXPECT_EQ(form1.Button3->text(), "Çıkış !");
    EXPECT_EQ(form1.Button3->geometry(), QRect(680, 488, 81, 29));
    EXPECT_EQ(form1.GroupBox3->geometry(), QRect(1, 433, 291, 88));
    EXPECT_EQ(form1.GroupBox1->geometry(), QRect(302, 433, 168, 89));
    EXPECT_EQ(form1.GroupBox2->title(), " Adresler ");
}

// The system's face is wider than the design's: every caption still shows
// whole, colon included, and no field covers any part of it.
TEST_F(MainWindow, CaptionsShowWholeAndNoFieldCoversThem) {
    form1.PageControl1->setCurrentIndex(SettingsTab);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    QWidget* page = form1.TabSheet2;
    // Labels and fields may sit in different group boxes, and geometry() counts from the parent,
    // so two raw rectangles cannot be compared. Mapping a widget's origin to the page puts them
    // all in one coordinate system.
    const auto onPage = [page](const QWidget* widget) {
        return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
    };
    QList<const QWidget*> fields{form1.Memo1};
    for (const QWidget* field : page->findChildren<QLineEdit*>()) {
        fields.append(field);
    }
    for (const QWidget* button : page->findChildren<QPushButton*>()) {
        fields.append(button);
    }
    // The memo, three line edits and three buttons: 1 + 3 + 3. Without this count a field that
    // findChildren missed would drop out of the overlap checks unnoticed.
    ASSERT_EQ(fields.size(), 7);

    QStringList captions;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        for (const QWidget* field : fields) {
            EXPECT_FALSE(onPage(label).intersects(onPage(field)))
                << label->text().toStdString() << " under " << field->metaObject()->className();
        }
        if (label->text().size() > 1) { // not a step badge or a margin panel
            captions.append(label->text());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
            EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()))
                << label->text().toStdString();
        }
    }
    // findChildren follows the object tree, not the layout, so the captions are sorted before they
    // are compared. Capitals sort before small letters, which puts both "pixels" last.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Genişlik :", "Klasor :", "Yükseklik :", "pixels", "pixels"}));
}

// Centred on the work area by its outer rectangle: under a window manager the
// frame, without one the window itself.
TEST_F(MainWindow, OpensCentredByItsOuterRectangle) {
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    const QRect outer = OuterRectangleOnScreen(form1);
    const QRect workArea = form1.screen()->availableGeometry();
    EXPECT_EQ(outer.topLeft(), CentredIn(workArea, outer.size()))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    // The toolkit comes to the same outer rectangle once it has seen the frame.
    EXPECT_TRUE(WaitUntil([&] { return form1.frameGeometry() == outer; }, 5000));
}

TEST(CentredInTest, DropsTheRemainderOfAnOddDifference) {
    // Half the difference is added to the area's origin and rounded down: (1280 - 802) / 2 = 239,
    // and (1024 - 627) / 2 = 198.5, which gives 198.
    EXPECT_EQ(CentredIn(QRect(0, 0, 1280, 1024), QSize(802, 627)), QPoint(239, 198));
    EXPECT_EQ(CentredIn(QRect(0, 0, 1280, 1024), QSize(800, 600)), QPoint(240, 212));
    // An area that does not start at 0, 0 keeps its offset: 60 + 419 / 2 = 60 + 209 = 269, and 30
    // + 393 / 2 = 30 + 196 = 226.
    EXPECT_EQ(CentredIn(QRect(60, 30, 1220, 994), QSize(801, 601)), QPoint(269, 226));
}

TEST_F(MainWindow, CaptionCountsAddressesWithDashOnShowAndColonOnEdit) {
    // The text ends with a line break, so the memo has an empty third line, which must not be
    // counted.
    form1.Memo1->setPlainText("http://a\nhttp://b\n");
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler : 2 adet.");
    form1.show();
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler - 2 adet.");
    QTextCursor cursor = form1.Memo1->textCursor();
    // The end is that empty line, so the inserted text becomes a third address instead of
    // lengthening the second.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("http://c");
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler : 3 adet.");
}

TEST_F(MainWindow, FieldsAreNamedByTheirLabelsForScreenReaders) {
    form1.show();
    const auto nameOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(form1.Edit1), "Genişlik :");
    EXPECT_EQ(nameOf(form1.Edit2), "Yükseklik :");
    EXPECT_EQ(nameOf(form1.Edit3), "Klasor :");
    EXPECT_EQ(nameOf(form1.Button1), "Başla");
}

TEST_F(MainWindow, ExitClosesTheWindow) {
    form1.show();
    // click() emits its signal before it returns, so the check follows without a wait.
    form1.Button3->click();
    EXPECT_FALSE(form1.isVisible());
}

} // namespace

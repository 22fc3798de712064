// The main window's layout, defaults and captions.
#include "app/Unit1.h"
#include "common/AddressList.h"
#include "status/Unit2.h"

#include "tests/support/WaitUntil.h"
#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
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
    EXPECT_EQ(form1.PageControl1->currentIndex(), 2);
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

TEST_F(MainWindow, CaptionCountsAddressesWithDashOnShowAndColonOnEdit) {
    form1.Memo1->setPlainText("http://a\nhttp://b\n");
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler : 2 adet.");
    form1.show();
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler - 2 adet.");
    QTextCursor cursor = form1.Memo1->textCursor();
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
    form1.Button3->click();
    EXPECT_FALSE(form1.isVisible());
}

} // namespace

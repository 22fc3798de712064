#include "app/FolderChooser.h"
#include "app/ToolkitTranslations.h"

#include "tests/support/ScreenFrame.h"
#include "tests/support/WaitUntil.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(CenteredDialogPositionTest, HalvesEachSizeOnItsOwnAndIgnoresTheOffset) {
    struct Case {
        QRect workArea;
        QSize dialog;
        QPoint expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1024, 738), QSize(311, 347), QPoint(357, 196)},
        // Task bar on the left or at the top: the offset is not added.
        {QRect(60, 0, 964, 768), QSize(311, 347), QPoint(327, 211)},
        {QRect(0, 40, 1024, 728), QSize(310, 346), QPoint(357, 191)},
        // A dialog larger than the work area goes past its top-left corner.
        {QRect(0, 0, 300, 200), QSize(401, 301), QPoint(-50, -50)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CenteredDialogPosition(c.workArea, c.dialog), c.expected) << c.workArea.x();
    }
}

TEST(CenterBrowseDialogTest, OnlyTheShowEventMovesTheDialog) {
    QWidget dialog;
    dialog.setGeometry(10, 20, 311, 347);
    for (QEvent::Type other : {QEvent::Move, QEvent::Resize, QEvent::FocusIn, QEvent::Hide}) {
        EXPECT_EQ(CenterBrowseDialog(&dialog, other), 0);
        EXPECT_EQ(dialog.pos(), QPoint(10, 20));
    }
    EXPECT_EQ(CenterBrowseDialog(&dialog, QEvent::Show), 0);
    EXPECT_NE(dialog.pos(), QPoint(10, 20));
    EXPECT_EQ(dialog.size(), QSize(311, 347));
}

// Runs BrowseForFolder (or ChooseOutputFolder) while a timer finds the real
// folder dialog, lets the test look at it and answer it.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(20);
        // Should the dialog never come, the test fails instead of hanging.
        QTimer::singleShot(10000, &m_poll, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                    dialog->reject();
                }
            }
        });
    }
    bool Answered() const { return m_answered; }

private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible() && !m_answered &&
                QTest::qWaitForWindowExposed(dialog)) {
                m_answered = true;
                m_poll.stop();
                m_answer(*dialog);
            }
        }
    }

    std::function<void(QFileDialog&)> m_answer;
    QTimer m_poll;
    bool m_answered = false;
};

const QString Prompt = QStringLiteral("Thumbnail resimlerin kaydedileceği dizini seçin.");

TEST(BrowseForFolderTest, OpensCentredAtTheRootWithThePromptAndMovesOnlyOnce) {
    QRect firstPlace;
    QPoint afterSecondShow;
    QString directory;
    bool promptShown = false;
    DialogDriver driver([&](QFileDialog& dialog) {
        // Placed before it is mapped, by its outer size: under a window
        // manager the frame lands on the centred spot at once.
        firstPlace = OuterRectangleOnScreen(dialog);
        directory = dialog.directory().absolutePath();
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            promptShown = promptShown || (label->isVisible() && label->text() == Prompt);
        }
        // Shown a second time after the user moved it, it stays put.
        dialog.move(5, 7);
        ASSERT_TRUE(WaitUntil([&] { return dialog.pos() == QPoint(5, 7); }, 5000));
        dialog.hide();
        dialog.show();
        QTest::qWait(100);
        afterSecondShow = dialog.pos();
        dialog.reject();
    });
    EXPECT_EQ(BrowseForFolder(Prompt, 1), QString());
    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(directory, "/");
    EXPECT_TRUE(promptShown);
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(firstPlace.topLeft(), CenteredDialogPosition(workArea, firstPlace.size()))
        << firstPlace.x() << "," << firstPlace.y() << " " << firstPlace.width() << "x"
        << firstPlace.height();
    // A window manager may nudge it by its frame, but does not centre it.
    EXPECT_LE((afterSecondShow - QPoint(5, 7)).manhattanLength(), 40);
}

TEST(BrowseForFolderTest, ReturnsTheChosenFolderExactlyAsTheDialogGivesIt) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("Küçük resimler"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DialogDriver driver([&](QFileDialog& dialog) {
        // Typed into the name field and confirmed with Enter, as a user would.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->setText(folder + "/");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = BrowseForFolder(Prompt, 1);
    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(chosen, folder);
    EXPECT_FALSE(chosen.endsWith('/'));
}

// With Qt's Turkish texts loaded, as the program does at start-up, the
// toolkit's own parts of the dialog speak the program's language.
TEST(BrowseForFolderTest, SpeaksTurkish) {
    LoadToolkitTranslations(*QCoreApplication::instance());
    QStringList buttons;
    QString lookIn;
    DialogDriver driver([&](QFileDialog& dialog) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            buttons.append(button->text());
        }
        lookIn = dialog.labelText(QFileDialog::FileName);
        dialog.reject();
    });
    BrowseForFolder(Prompt, 1);
    ASSERT_TRUE(driver.Answered());
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Seç", "İptal"})) << buttons.join('|').toStdString();
    EXPECT_EQ(lookIn, "Dizin:");
}

TEST(ChooseOutputFolderTest, CancellingInAnyWayKeepsTheFieldAndChoosingFillsIt) {
    QWidget window;
    QLineEdit field(&window);
    field.setDisabled(true);
    field.setText(QStringLiteral("/tmp"));
    window.show();

    const std::function<void(QFileDialog&)> cancels[] = {
        [](QFileDialog& dialog) {
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Cancel)->click();
        },
        [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](QFileDialog& dialog) { dialog.close(); },
    };
    for (const auto& cancel : cancels) {
        QString directory;
        DialogDriver driver([&](QFileDialog& dialog) {
            directory = dialog.directory().absolutePath();
            cancel(dialog);
        });
        ChooseOutputFolder(field);
        ASSERT_TRUE(driver.Answered());
        EXPECT_EQ(directory, "/") << "the field's folder is not preselected";
        EXPECT_EQ(field.text(), "/tmp");
    }

    DialogDriver driver([](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("/usr");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    ChooseOutputFolder(field);
    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(field.text(), "/usr");
}

} // namespace

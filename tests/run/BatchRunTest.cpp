// The batch run's logic, driven by recorded progress events from a stand-in
// browser whose "page" is a plain coloured window.
#include "run/BatchRun.h"
#include "browser/BrowserControl.h"
#include "status/Unit2.h"
#include "tests/support/MessageBoxWatcher.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string_view>

namespace {

// Navigate only records the address and marks the page as loading, so nothing completes on its
// own. Each test decides when a page ends by calling Finish.
class RecordedBrowser : public BrowserControl {
public:
    RecordedBrowser() {
        page.setStyleSheet("background: #3060c0");
        page.setGeometry(100, 100, 400, 300);
        page.show();
    }
    void Navigate(const QString& address) override {
        Navigations << address;
        location = address;
        readyState = ReadyStateLoading;
    }
    QString LocationURL() const override { return location; }
    int ReadyState() const override { return readyState; }
    QWidget& Window() override { return page; }

    // The page has stopped loading: the engine's last progress event.
    void Finish() {
        // The state changes before the report, so a handler that asks ReadyState from inside the
        // report already finds the page complete.
        readyState = ReadyStateComplete;
        ReportProgress(0, 0);
    }

    QStringList Navigations;
    QString location = "about:blank";
    int readyState = ReadyStateComplete;
    QWidget page;
};

// What the run tells its listener.
class RecordingListener : public RunListener {
public:
    bool BoxesShown() const override { return false; }
    // One line per address, such as "1 /folder/name.jpg" for a written file or "2 unfinished", so
    // a test can compare number, outcome and order at once.
    void AddressEnded(const AddressEnd& end) override {
        Lines << QString::number(end.number) + ' ' + (end.unfinished ? "unfinished" : end.file);
    }
    void RunEnded(RunEnding ending, const QString&) override { Endings << ending; }

    QStringList Lines;
    QList<RunEnding> Endings;
};

class BatchRunLogic : public ::testing::Test {
protected:
    // The two sizes and the folder are set before any run starts; 20 and 15 come back later as
    // "Boyut: 20x15". Progress is connected last, once run exists, because the lambda calls
    // through it.
    BatchRunLogic() {
        tabs.addTab(new QWidget, "Sayfoto");
        tabs.addTab(new QWidget, "Tara");
        edit1.setText("20");
        edit2.setText("15");
        edit3.setText(folder.path());
        form2.Bind(&mainWindow, &tabs, &browser);
        RunControls controls;
        controls.Memo1 = &memo1;
        controls.Edit1 = &edit1;
        controls.Edit2 = &edit2;
        controls.Edit3 = &edit3;
        controls.PageControl1 = &tabs;
        controls.WebBrowser1 = &browser;
        controls.Form2 = &form2;
        run = std::make_unique<BatchRun>(controls);
        browser.OnProgressChange = [this](int progress, int progressMax) {
            run->WebBrowser1ProgressChange(progress, progressMax);
        };
    }

    // Gives bare file names without the folder. The folder is a new temporary one for each test,
    // so whatever is listed was written by that test.
    QStringList WrittenFiles() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    QWidget mainWindow;
    QTabWidget tabs;
    QPlainTextEdit memo1;
    QLineEdit edit1, edit2, edit3;
    RecordedBrowser browser;
    TForm2 form2;
    // Declared after the widgets and the browser whose addresses it was given, so it is destroyed
    // before them.
    std::unique_ptr<BatchRun> run;
    MessageBoxWatcher messages;
};

// The pause lets events through, so the nested report runs to its end inside the outer one. It
// writes the first page and asks for the second; the outer call must then find its page gone. Were
// the page taken twice, the index would pass 1 or second.test would be asked for twice.
TEST_F(BatchRunLogic, AProgressEventInsideThePauseTakesThePageAndTheOuterCallLeavesIt) {
    memo1.setPlainText("http://first.test/\nhttp://second.test/");
    run->Button1Click();
    ASSERT_EQ(browser.Navigations, QStringList{"http://first.test/"});

    // The engine reports the finished page again while the first report is
    // still inside its pause.
    bool nestedDelivered = false;
    // Armed before the outer Finish, which returns only after its pause. The 20 ms must fall
    // inside that pause, and nestedDelivered proves that they did.
    QTimer::singleShot(20, [&] {
        nestedDelivered = true;
        browser.Finish();
    });
    browser.Finish();

    EXPECT_TRUE(nestedDelivered);
    EXPECT_EQ(run->CurrentIndex, 1);
    EXPECT_FALSE(run->PageBusy);
    EXPECT_EQ(browser.Navigations, (QStringList{"http://first.test/", "http://second.test/"}));
    EXPECT_EQ(WrittenFiles(), QStringList{"http+__first.test_.jpg"});
}

// Closed once the finished thumbnail is shown, in the pause before it is
// written: the file is written whole, and the listener hears of it as written.
TEST_F(BatchRunLogic, AThumbnailWrittenAfterTheStatusWindowClosedIsToldAsWritten) {
    memo1.setPlainText("http://first.test/\nhttp://second.test/");
    RecordingListener listener;
    run->Listener = &listener;
    qint64 pictureWhenShrunk = 0;
    QTimer closer;
    // A changed cache key means the status window has been given another pixmap. Comparing it with
    // the key noted at the "shrunk" stage finds the moment the finished thumbnail appears, without
    // relying on a fixed delay.
    closer.callOnTimeout([&] {
        if (form2.isVisible() && form2.Image1->pixmap().cacheKey() != pictureWhenShrunk) {
            form2.close();
        }
    });
    // At this stage the window still holds the earlier picture, so its key is noted first and the
    // zero-interval timer started afterwards. The string_view compares the text, not the pointers.
    run->OnStage = [&](const char* stage) {
        if (std::string_view(stage) == "shrunk") {
            pictureWhenShrunk = form2.Image1->pixmap().cacheKey();
            closer.start(0);
        }
    };
    run->Button1Click();
    browser.Finish();

    EXPECT_FALSE(form2.isVisible());
    const QString jpeg = folder.filePath("http+__first.test_.jpg");
    // The second address was not navigated to, yet it is still told, as unfinished, before the run
    // ends as Stopped.
    EXPECT_EQ(listener.Lines, (QStringList{"1 " + jpeg, "2 unfinished"}));
    EXPECT_EQ(listener.Endings, QList<RunEnding>{RunEnding::Stopped});
    EXPECT_EQ(WrittenFiles(), QStringList{"http+__first.test_.jpg"});
    EXPECT_FALSE(browser.Navigations.contains("http://second.test/"));
    // The listener is a local of this test while run belongs to the fixture and outlives it, so
    // the pointer is cleared before the listener goes.
    run->Listener = nullptr;
}

// Two cases: a report before Start, and a report during a run while the browser stands at
// about:blank. In both the index stays 0 and no file appears.
TEST_F(BatchRunLogic, EventsOutsideARunOrForTheBlankPageProduceNothing) {
    memo1.setPlainText("http://first.test/");
    browser.Finish(); // before any Start
    run->Button1Click();
    browser.location = "about:blank";
    browser.Finish();
    EXPECT_EQ(run->CurrentIndex, 0);
    EXPECT_TRUE(WrittenFiles().isEmpty());
}

TEST_F(BatchRunLogic, LastPageEndsTheRunWithTheCompletionMessage) {
    memo1.setPlainText("http://only.test/");
    bool aboveOtherWindows = false;
    // The main and status windows stay on top; the message must open above them.
    messages.BeforeAnswer = [&](QMessageBox& box) {
        // The flag is read while the box is still open, because it is gone once the watcher has
        // answered it.
        aboveOtherWindows = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    run->Button1Click();
    EXPECT_TRUE(form2.isVisible());
    browser.Finish();
    EXPECT_TRUE(aboveOtherWindows);
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_EQ(messages.Titles, QStringList{"Sayfoto"});
    EXPECT_FALSE(form2.isVisible());
    EXPECT_EQ(tabs.currentIndex(), 0);
    // Ending the run also sends the browser to the blank page, so the last navigation is not the
    // address from the list.
    EXPECT_EQ(browser.Navigations.last(), "about:blank");
    EXPECT_EQ(form2.Label1->text(), "İşlenen Adres: 1/1");
    EXPECT_EQ(form2.Label2->text(), "Kaydedilen: http+__only.test_.jpg");
    EXPECT_EQ(form2.Label3->text(), "Boyut: 20x15");
}

// With no address the user gets one message, and neither the browser nor the status window is
// touched.
TEST_F(BatchRunLogic, AnEmptyListStartsNoRun) {
    memo1.setPlainText("\n");
    memo1.setPlainText("");
    run->Button1Click();
    EXPECT_TRUE(browser.Navigations.isEmpty());
    EXPECT_FALSE(form2.isVisible());
    ASSERT_EQ(messages.Texts.size(), 1);
}

} // namespace

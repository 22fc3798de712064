// Whole runs through the program's real windows: the engine loading pages from
// a loopback server, the screen capture, the scaler, the files, the sweep.
#include "tests/run/EndToEndFixture.h"
#include "tests/run/ForeignXWindow.h"

namespace {

// Drives whole runs through form1 and form2 against the loopback server, then judges them by the
// message texts, the labels seen, the server's hit counts and the JPEGs in the output folder.
// RunToTheEnd serves the runs that finish by themselves, with success or an error; the tests that
// stop a run click Button1 and close form2 instead. Timers can act in the middle of a run because
// events are still handled while it goes on.
TEST_F(EndToEndRun, ThreePagesGiveThreeThumbnailsWithTheirColours) {
    SetAddresses({"/red", "/green", "/split"});
    RunToTheEnd();

    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_TRUE(labels.contains("İşlenen Adres: 3/3"));
    EXPECT_EQ(OutputFiles().size(), 3);
    const QImage red = Thumbnail("/red");
    const QImage green = Thumbnail("/green");
    const QImage split = Thumbnail("/split");
    ASSERT_EQ(red.size(), QSize(200, 150));
    ASSERT_EQ(green.size(), QSize(200, 150));
    ASSERT_EQ(split.size(), QSize(200, 150));
    EXPECT_TRUE(Near(red.pixel(100, 75), Qt::red));
    EXPECT_TRUE(Near(green.pixel(100, 75), Qt::green));
    // Columns 40 and 160 lie 60 pixels either side of the middle of a 200 pixel picture, away from
    // where the colours blend.
    EXPECT_TRUE(Near(split.pixel(40, 75), Qt::blue));
    EXPECT_TRUE(Near(split.pixel(160, 75), Qt::yellow));

    EXPECT_EQ(form1.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_FALSE(form1.windowState() & Qt::WindowMaximized);
}

TEST_F(EndToEndRun, DialogsPopUpsAndFailedPagesDoNotStopTheRun) {
    server.ServeHtml("/alert", "<html><body style='margin:0;background:#00ff00'>"
                               "<script>alert('hello')</script></body></html>");
    server.ServeHtml("/popup", "<html><body style='margin:0;background:#ff0000'>"
                               "<script>window.open('/green')</script></body></html>");
    SetAddresses({"/alert", "/popup", "/missing", "http://127.0.0.1:1/refused"});
    RunToTheEnd();

    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_TRUE(Near(Thumbnail("/alert").pixel(100, 75), Qt::green))
        << std::hex << Thumbnail("/alert").pixel(100, 75);
    // Green here would mean that the page the script opened had taken the place of the one being
    // captured.
    EXPECT_TRUE(Near(Thumbnail("/popup").pixel(100, 75), Qt::red))
        << std::hex << Thumbnail("/popup").pixel(100, 75);
    EXPECT_EQ(Thumbnail("/missing").size(), QSize(200, 150));
    EXPECT_TRUE(QFile::exists(output.filePath("http+__127.0.0.1+1_refused.jpg")));
}

TEST_F(EndToEndRun, AForeignWindowIsAskedToCloseAndAWindowFromBeforeStays) {
    // Opened before the run starts, so it counts as already there and must get no close request.
    ForeignXWindow before("Already here", QColor(Qt::magenta), QRect(0, 0, 50, 50));
    ForeignXWindow* newcomer = nullptr;
    SetAddresses({"/red", "/green"});
    QTimer opener;
    opener.callOnTimeout([&] {
        // Once the first page is done, a window pops up over the browser.
        if (newcomer == nullptr && labels.contains("İşlenen Adres: 2/2")) {
            newcomer = new ForeignXWindow("Pop-up", QColor(Qt::magenta), QRect(300, 200, 300, 300));
        }
        if (newcomer != nullptr) {
            newcomer->HandleEvents();
        }
        before.HandleEvents();
    });
    opener.start(10);
    RunToTheEnd();
    opener.stop();

    ASSERT_NE(newcomer, nullptr);
    EXPECT_GE(newcomer->CloseRequests(), 1);
    EXPECT_EQ(before.CloseRequests(), 0);
    const QImage green = Thumbnail("/green");
    // The pop-up could show anywhere in the thumbnail, so a grid is checked: 200 x 150 at steps of
    // 5 gives 40 x 30 = 1200 samples.
    for (int y = 0; y < green.height(); y += 5) {
        for (int x = 0; x < green.width(); x += 5) {
            ASSERT_FALSE(Near(green.pixel(x, y), Qt::magenta, 60)) << x << "," << y;
        }
    }
    delete newcomer;
}

TEST_F(EndToEndRun, ClosingTheStatusWindowStopsTheRunAndStartBeginsAgain) {
    server.ServeHtml("/slow", SolidPage("#00ff00"), 4000);
    SetAddresses({"/red", "/slow", "/green"});
    form1.Button1->click();
    // The label 2/3 means that /red is finished and /slow, held back for 4 seconds, is still
    // loading.
    ASSERT_TRUE(WaitUntil([&] { return labels.contains("İşlenen Adres: 2/3"); }, 60000));
    form2.close();
    QTest::qWait(6000); // the slow page's answer comes after the run has stopped
    EXPECT_EQ(OutputFiles(),
              QStringList{QString("http+__127.0.0.1+%1_red.jpg").arg(server.Port())});
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_TRUE(form1.isEnabled());

    // The first run has already asked for /red, so only a count above this one proves that the
    // second start loads it.
    const int redHits = server.Hits("/red");
    form1.Button1->click();
    ASSERT_TRUE(WaitUntil([&] { return server.Hits("/red") > redHits; }, 20000));
    form2.close();
}

TEST_F(EndToEndRun, ClosingTheStatusWindowDuringTheShrinkWritesNoPartialThumbnail) {
    SetAddresses({"/red"});
    const QString jpeg = output.filePath(QString("http+__127.0.0.1+%1_red.jpg").arg(server.Port()));
    QFile earlier(jpeg);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Plain text instead of a JPEG, so that even a partial write over the file would show in the
    // comparison at the end.
    earlier.write("an earlier thumbnail");
    earlier.close();
    QTimer closer;
    closer.callOnTimeout([&] {
        if (form2.isVisible() && form2.Label7->text() == "Thumbnail oluşturuluyor...") {
            form2.close();
        }
    });
    closer.start(5);
    form1.Button1->click();
    // The label keeps its text after the window closes. Finding the shrink step's text there shows
    // that the run was stopped in that step and not before it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !form2.isVisible() && form1.isEnabled() &&
                   form2.Label7->text() == "Thumbnail oluşturuluyor...";
        },
        60000));
    // Leaves time for a shrink still under way to write its file, if stopping had not ended it.
    QTest::qWait(1500);
    closer.stop();
    QFile after(jpeg);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("an earlier thumbnail"));
    EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(EndToEndRun, TheCompletionMessageStaysOpenWhileTheBlankPageLoads) {
    SetAddresses({"/red"});
    QStringList filesWhileOpen;
    // Runs while the message is open, so it shows that the thumbnail is written before the message
    // appears.
    messages.BeforeAnswer = [&](QMessageBox&) { filesWhileOpen = OutputFiles(); };
    messages.SetHoldMs(1500);
    RunToTheEnd();
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_EQ(filesWhileOpen.size(), 1);
    EXPECT_EQ(form1.WebBrowser1->LocationURL(), "about:blank");
    // The blank page must not be taken for one more address: a second file would appear in this
    // time.
    QTest::qWait(1000);
    EXPECT_EQ(OutputFiles().size(), 1);
}

TEST_F(EndToEndRun, AnEmptyFolderFieldWritesIntoTheCurrentDirectory) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(output.path());
    form1.Edit3->clear();
    SetAddresses({"/red"});
    RunToTheEnd();
    // The current directory belongs to the whole process, so it is put back before the checks,
    // which could otherwise leave it changed for later tests.
    QDir::setCurrent(previous);
    EXPECT_EQ(OutputFiles().size(), 1);
    EXPECT_EQ(Thumbnail("/red").size(), QSize(200, 150));
}

// A width as typed into Edit1, and the whole text of the error it must end in.
struct BadSizeCase {
    const char* width;
    const char* message;
};

class BadSize : public EndToEndRun, public ::testing::WithParamInterface<BadSizeCase> {};

TEST_P(BadSize, EndsTheRunCleanlyWithTheError) {
    form1.Edit1->setText(GetParam().width);
    SetAddresses({"/red", "/green"});
    RunToTheEnd();
    EXPECT_EQ(messages.Texts, QStringList{GetParam().message});
    EXPECT_EQ(messages.Titles, QStringList{"Sayfoto"});
    EXPECT_FALSE(form1.Run().PageBusy);
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_TRUE(OutputFiles().isEmpty());
    // The error ends the run at the first page; it does not skip to the next address.
    EXPECT_EQ(server.Hits("/green"), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, BadSize,
                         ::testing::Values(BadSizeCase{"abc", "'abc' is not a valid integer value"},
                                           BadSizeCase{"0", "Floating point division by zero"}),
                         [](const auto& info) {
                             // Named by the first character: "0" gives Zero, "abc" gives Letters.
                             // Test names must be unique, so a third width needs a name of its own
                             // here.
                             return std::string(info.param.width[0] == '0' ? "Zero" : "Letters");
                         });

} // namespace

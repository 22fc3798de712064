// Runs under faults: a renderer that dies, bad addresses, bad sizes, output
// folders that cannot be written. Each run either goes on or ends with its
// error, the interface never hangs, and nothing already written is damaged.
#include "tests/run/EndToEndFixture.h"
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/X11WindowSystem.h"

#include <QMessageBox>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A file system of a few pages (tmpfs) mounted on a folder, seen by this
// thread alone: the thread that runs the test, and so writes the thumbnails,
// moves once into a mount namespace of its own, so that neither the machine
// nor the engine's own files see the full disk. Needs root.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int bytes) : folder_(folder.toStdString()) {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ =
            ownNamespace && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

TEST_F(EndToEndRun, ARendererThatDiesMidRunDoesNotStallIt) {
    server.ServeHtml("/slow", SolidPage("#00ff00"), 2500);
    SetAddresses({"/red", "/slow", "/split"});
    bool killed = false;
    QTimer killer;
    killer.callOnTimeout([&] {
        if (!killed && labels.contains("İşlenen Adres: 2/3") && server.Hits("/slow") > 0) {
            const qint64 pid = form1.WebBrowser1->View().page()->renderProcessPid();
            killed = pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
        }
    });
    killer.start(20);
    RunToTheEnd();
    ASSERT_TRUE(killed);
    EXPECT_GE(server.Hits("/slow"), 2) << "the page is loaded once more after its renderer died";
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_EQ(OutputFiles(), (QStringList{ThumbnailName("/red"), ThumbnailName("/slow"),
                                          ThumbnailName("/split")}));
}

// Addresses that still give a thumbnail each: the run goes on to the end.
TEST_F(EndToEndRun, UnusualAddressesStillGiveOneThumbnailEach) {
    server.ServeHtml("/çalışma", SolidPage("#ff0000"));
    const QString port = QString::number(server.Port());
    form1.Memo1->setPlainText(QStringList{
        server.Url("/çalışma?ğüşiöç=ÇĞİ"),
        "http://bücher.localhost:" + port + "/",
        "127.0.0.1:" + port + "/red",
        "javascript:void(0)",
        "   ",
        "about:blank",
    }
                                  .join('\n'));
    RunToTheEnd();
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_EQ(OutputFiles().size(), 6) << OutputFiles().join(", ").toStdString();
    EXPECT_TRUE(OutputFiles().contains(ThumbnailName("/çalışma#ğüşiöç=ÇĞİ")));
    EXPECT_TRUE(OutputFiles().contains("http+__bücher.localhost+" + port + "_.jpg"));
    EXPECT_TRUE(OutputFiles().contains("127.0.0.1+" + port + "_red.jpg"));
    EXPECT_TRUE(OutputFiles().contains("javascript+void(0).jpg"));
    EXPECT_TRUE(OutputFiles().contains("   .jpg"));
    const QImage blank(output.filePath("about+blank.jpg"));
    EXPECT_TRUE(Near(blank.pixel(blank.width() / 2, blank.height() / 2), Qt::white));
}

// Addresses of every awkward kind in one run: each leaves its own thumbnail
// (or the page that says it could not be opened), never the page before it,
// and an address whose file name cannot be made costs only its own file.
TEST_F(EndToEndRun, EveryAddressOfAMixedListEndsInItsOwnThumbnail) {
    constexpr int PageTimeLimitMs = 4000;
    form1.WebBrowser1->SetPageTimeLimit(PageTimeLimitMs);
    TestHttpServer::Route download;
    download.contentType = "application/zip";
    download.body = "PK\x05\x06";
    server.Serve("/first.zip", download);
    server.Serve("/get.zip", download);
    server.ServeHtml("/sections", "<html><body style='margin:0'>"
                                  "<div style='height:3000px;background:#0000ff'></div>"
                                  "<div id='bolum' style='height:3000px;background:#ff0000'></div>"
                                  "</body></html>");
    server.ServeHtml("/", "<html><body style='margin:0'>"
                          "<div style='height:3000px;background:#00ff00'></div>"
                          "<div id='x' style='height:3000px;background:#ff00ff'></div>"
                          "</body></html>");
    TestHttpServer::Route noContent;
    noContent.status = 204;
    server.Serve("/empty", noContent);
    TestHttpServer::Route toRed;
    toRed.status = 302;
    toRed.extraHeaders = "Location: /red\r\n";
    server.Serve("/to-red", toRed);
    TestHttpServer::Route endless;
    endless.body = SolidPage("#ffff00");
    endless.answering = TestHttpServer::Answering::Endless;
    server.Serve("/endless", endless);
    const QString overLong = "/" + QString(300, QLatin1Char('x'));
    server.ServeHtml(overLong, SolidPage("#00ff00"));
    server.ServeHtml("/hang", "<html><body style='margin:0;background:#ff00ff'><script>"
                              "setTimeout(() => { while (true) {} }, 200)</script></body></html>");
    server.ServeHtml("/after", SolidPage("#00ffff"));
    server.ServeHtml("/to-blank", "<html><body style='margin:0;background:#ff0000'><script>"
                                  "location.replace('about:blank')</script></body></html>");
    server.ServeHtml("/changing", "<html><body style='margin:0;background:#0000ff'><script>"
                                  "let n = 0; setInterval(() => { location.hash = 'h' + n++; }, 50)"
                                  "</script></body></html>");
    server.ServeHtml("/drawn", "<html><body style='margin:0;background:#fff'><script>"
                               "addEventListener('load', () => fetch('/colour').then(r => r.text())"
                               ".then(c => { document.body.style.background = c; }))"
                               "</script></body></html>");
    TestHttpServer::Route colour;
    colour.contentType = "text/plain";
    colour.body = "#00ffff";
    colour.delayMs = 600; // within the second a page's data is waited for
    server.Serve("/colour", colour);
    server.ServeHtml("/leave", "<html><body style='margin:0;background:#ff0000'><script>"
                               "addEventListener('pagehide', () => { while (true) {} })"
                               "</script></body></html>");
    const QString root = server.Url("");
    const QStringList paths = {
        "/first.zip", "/sections", "/sections#bolum", "/empty",    "/endless",
        overLong,     "/hang",     "/after",          "/red",      "/to-red",
        root,         root + "#x", "/to-blank",       "/changing", "/get.zip",
        "/drawn",     "/leave",    "/green"};
    SetAddresses(paths);

    RunToTheEnd(2, 240000); // hung renderers are found by their silence to two questions

    ASSERT_EQ(messages.Texts.size(), 2);
    EXPECT_TRUE(messages.Texts[0].startsWith("Cannot create file \""));
    EXPECT_TRUE(messages.Texts[0].endsWith("File name too long"));
    EXPECT_EQ(messages.Texts[1], "İşlem tamamlandı.");
    EXPECT_EQ(OutputFiles().size(), paths.size() - 1) << OutputFiles().join(", ").toStdString();
    // Each file's name after "http+__127.0.0.1+PORT", and what it shows.
    const QColor couldNotOpen = Qt::transparent;
    const QList<std::pair<QString, QColor>> expected = {
        {"_first.zip", couldNotOpen}, {"_sections", Qt::blue},
        {"_sections#bolum", Qt::red}, {"_empty", couldNotOpen},
        {"_endless", Qt::yellow},     {"_hang", couldNotOpen},
        {"_after", Qt::cyan},         {"_red", Qt::red},
        {"_to-red", Qt::red},         {"", Qt::green},
        {"#x", Qt::magenta},          {"_to-blank", Qt::white},
        {"_changing", Qt::blue},      {"_get.zip", couldNotOpen},
        {"_drawn", Qt::cyan},         {"_leave", Qt::red},
        {"_green", Qt::green}};
    for (const auto& [name, colour] : expected) {
        const QImage thumbnail(
            output.filePath(QString("http+__127.0.0.1+%1%2.jpg").arg(server.Port()).arg(name)));
        ASSERT_FALSE(thumbnail.isNull()) << name.toStdString();
        if (colour == couldNotOpen) {
            EXPECT_TRUE(IsCouldNotOpenPicture(thumbnail)) << name.toStdString();
            continue;
        }
        const QRgb centre = thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2);
        EXPECT_TRUE(Near(centre, colour)) << name.toStdString() << ": " << std::hex << centre;
    }
}

struct FailingRunCase {
    const char* name;
    const char* width;
    // Prepares the output folder (or breaks it) before Start.
    std::function<void(EndToEndRun&)> prepare;
    // The start of the error's text, and its end ("" for any).
    const char* messageStart;
    const char* messageEnd;
    bool skipAsRoot = false;
    // The output folder is a disk of this many bytes (0: the test's folder).
    int diskBytes = 0;
};

class FailingRun : public EndToEndRun, public ::testing::WithParamInterface<FailingRunCase> {};

TEST_P(FailingRun, EndsCleanlyWithItsErrorAndKeepsEarlierFiles) {
    const FailingRunCase& row = GetParam();
    if (row.skipAsRoot && geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    form1.Edit1->setText(row.width);
    SetAddresses({"/red", "/green"});
    QFile earlier(output.filePath(ThumbnailName("/red")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier thumbnail");
    earlier.close();
    std::optional<SmallDisk> disk;
    if (row.diskBytes > 0) {
        ASSERT_TRUE(QDir(output.path()).mkdir("disk"));
        disk.emplace(output.filePath("disk"), row.diskBytes);
        if (!disk->Mounted()) {
            GTEST_SKIP() << "a small file system can be mounted by root only";
        }
        form1.Edit3->setText(output.filePath("disk"));
    }
    row.prepare(*this);

    RunToTheEnd();
    // No file is left half done: no BMP, no temporary JPEG.
    EXPECT_EQ(
        QDir(form1.Edit3->text()).entryList({"*.bmp", ".sayfoto-*"}, QDir::Files | QDir::Hidden),
        QStringList{});
    QFile::setPermissions(output.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith(row.messageStart)) << messages.Texts[0].toStdString();
    EXPECT_TRUE(messages.Texts[0].endsWith(row.messageEnd)) << messages.Texts[0].toStdString();
    EXPECT_FALSE(form2.isVisible());
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_FALSE(form1.Run().PageBusy);
    EXPECT_EQ(server.Hits("/green"), 0);
    QFile after(output.filePath(ThumbnailName("/red")));
    if (after.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(after.readAll(), QByteArray("an earlier thumbnail"));
    }
}

void NoChange(EndToEndRun&) {}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingRun,
    ::testing::Values(
        FailingRunCase{"WidthLetters", "abc", NoChange, "'abc' is not a valid integer value", ""},
        FailingRunCase{"WidthZero", "0", NoChange, "Floating point division by zero", ""},
        FailingRunCase{"WidthNegative", "-5", NoChange, "Invalid thumbnail size -5x150", ""},
        FailingRunCase{"WidthBeyondJpeg", "99999", NoChange, "JPEG error #", ""},
        FailingRunCase{
            "FolderRemoved", "200",
            [](EndToEndRun& run) { run.form1.Edit3->setText(run.output.filePath("gone")); },
            "Cannot create file \"", "No such file or directory"},
        FailingRunCase{"FolderReadOnly", "200",
                       [](EndToEndRun& run) {
                           QFile::setPermissions(run.output.path(),
                                                 QFile::ReadOwner | QFile::ExeOwner);
                       },
                       "Cannot create file \"", "Permission denied", true},
        // The BMP of a 200 x 150 thumbnail is 120 054 bytes: 30 pages of 4 KiB.
        FailingRunCase{"DiskFullMidBmp", "200", NoChange, "Stream write error", "", false,
                       15 * 4096},
        FailingRunCase{"DiskFullAtJpeg", "200", NoChange, "Stream write error", "", false,
                       30 * 4096}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndRun, AFolderRemovedDuringTheRunEndsItAtTheNextPage) {
    QDir(output.path()).mkdir("out");
    form1.Edit3->setText(output.filePath("out"));
    SetAddresses({"/red", "/green"});
    QTimer remover;
    remover.callOnTimeout([&] {
        if (QDir(output.filePath("out")).exists(ThumbnailName("/red"))) {
            QDir(output.filePath("out")).removeRecursively();
        }
    });
    remover.start(5);
    RunToTheEnd();
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith("Cannot create file \""));
    EXPECT_TRUE(form1.isEnabled());
}

TEST_F(EndToEndRun, AListOfFiveThousandAddressesStartsAtOnce) {
    QStringList addresses;
    for (int i = 0; i < 5000; ++i) {
        addresses << server.Url(QString("/page%1").arg(i));
    }
    form1.Memo1->setPlainText(addresses.join('\n'));
    EXPECT_EQ(form1.GroupBox2->title(), "Adresler : 5000 adet.");
    form1.Button1->click();
    ASSERT_TRUE(WaitUntil([&] { return labels.contains("İşlenen Adres: 1/5000"); }, 20000));
    form2.close();
    EXPECT_TRUE(form1.isEnabled());
}

TEST_F(EndToEndRun, TheProgramsOwnMessageBoxesAreSparedBySweeps) {
    std::unique_ptr<WindowSystem> windows = ConnectX11WindowSystem();
    ASSERT_TRUE(windows);
    ForeignWindowSweep sweep(*windows, [this] { return form2.windowTitle().toStdString(); });
    sweep.SnapshotWindows();

    messages.SetHoldMs(60000); // the boxes stay open until the test closes them
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), "İşlem tamamlandı.");
    // Not modal here: a modal box would hold back the close request to the
    // other window of this process, which shows that the sweep works.
    box.setWindowModality(Qt::NonModal);
    box.show();
    QWidget stranger;
    stranger.setWindowTitle("Not from the start");
    stranger.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stranger));

    sweep.CloseForeignWindows();
    ASSERT_TRUE(WaitUntil([&] { return !stranger.isVisible(); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(box.isVisible());
    box.close();
}

} // namespace

// Takes the README's screenshots: the main window's settings and About tabs,
// the folder chooser, and a run in progress with the status window and its
// preview. Run it under a virtual X server with a window manager
// (scripts/screenshots.sh does).
#include "app/ToolkitTranslations.h"
#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "common/ApplicationName.h"
#include "status/Unit2.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Drives the application's real forms with three small pages from a test server in the same
// process and saves parts of the screen as PNG files. The settings tab, the folder chooser and the
// About tab come first; then a run is started and the screen is taken when the second of the three
// pages is in progress. The pictures are read from the screen itself, so a window has to be shown
// and painted before each one, which the pauses and polling waits allow for. The exit status tells
// whether the awaited moment of the run came.
QByteArray DemoPage(const char* title, const char* colour) {
    return QByteArray("<html><body style='margin:0;font-family:sans-serif;background:") + colour +
           "'><div style='padding:60px'><h1 style='font-size:64px;color:#fff'>" + title +
           "</h1><p style='font-size:28px;color:#fff'>Sayfoto bu sayfanın küçük resmini "
           "çıkarıyor.</p></div></body></html>";
}

// Window 0 stands for the whole screen, so the area is in screen coordinates and takes in window
// frames and whatever lies on top. A failed write is reported and the program goes on.
void SaveScreenArea(const QRect& area, const QString& path) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

// Events are handled during each 20 ms wait, so the forms keep working. The condition is asked
// once more at the end, so it must bear a repeated call, and one that comes true in the last wait
// still counts.
template <typename Condition> bool WaitFor(Condition condition, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs && !condition(); waited += 20) {
        QTest::qWait(20);
    }
    return condition();
}

// Opens the folder chooser with the Browse button, photographs the screen
// around it once it shows and closes it again.
void SaveFolderChooser(TForm1& form1, const QString& path) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, &path] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible() && QTest::qWaitForWindowExposed(dialog)) {
                // Stopped before the pause, because qWait handles events and the timer would
                // otherwise fire again and enter this code a second time.
                poll.stop();
                QTest::qWait(800);
                SaveScreenArea(dialog->frameGeometry(), path);
                dialog->reject();
            }
        }
    });
    // Started before the click, since a chooser with an event loop of its own would hold up
    // click() until it is closed, while timers still fire inside that loop.
    poll.start(50);
    form1.Button2->click();
}

} // namespace

int main(int argc, char** argv) {
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    LoadToolkitTranslations(application);
    const QString outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    TestHttpServer server;
    server.ServeHtml("/istanbul", DemoPage("İstanbul", "#1f6fb2"));
    server.ServeHtml("/ankara", DemoPage("Ankara", "#2e8b57"));
    server.ServeHtml("/izmir", DemoPage("İzmir", "#c0392b"));
    // Deleted with its contents when main returns, so the run's thumbnails do not stay behind.
    QTemporaryDir thumbnails;

    // Declared before form1, which is given a reference to it, and so destroyed after it.
    TForm2 form2;
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    TForm1 form1(form2);
    form1.Memo1->setPlainText(
        QStringList{server.Url("/istanbul"), server.Url("/ankara"), server.Url("/izmir")}.join(
            '\n'));
    form1.Edit3->setText(thumbnails.path());
    form1.show();
    form1.PageControl1->setCurrentIndex(0);
    QTest::qWait(1500);
    SaveScreenArea(form1.frameGeometry(), outputFolder + "/main-window.png");
    SaveFolderChooser(form1, outputFolder + "/folder-dialog.png");
    form1.PageControl1->setCurrentIndex(2);
    QTest::qWait(800);
    SaveScreenArea(form1.frameGeometry(), outputFolder + "/about-tab.png");

    form1.Button1->click();
    const bool previewing = WaitFor(
        [&] {
            return form2.isVisible() && form2.Label1->text().endsWith("2/3") &&
                   form2.Label7->text() == QStringLiteral("Thumbnail oluşturuluyor...") &&
                   form2.ProgressBar1->value() > 100;
        },
        60000);
    // Taken even when the wait has run out; the exit status is then 1.
    SaveScreenArea(QGuiApplication::primaryScreen()->geometry(), outputFolder + "/run.png");
    form2.close();
    return previewing ? 0 : 1;
}

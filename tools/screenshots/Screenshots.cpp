// Takes the README's screenshots: the main window's settings and About tabs,
// and a run in progress with the status window and its preview. Run it under
// a virtual X server with a window manager (scripts/screenshots.sh does).
#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "common/ApplicationName.h"
#include "status/Unit2.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

QByteArray DemoPage(const char* title, const char* colour) {
    return QByteArray("<html><body style='margin:0;font-family:sans-serif;background:") + colour +
           "'><div style='padding:60px'><h1 style='font-size:64px;color:#fff'>" + title +
           "</h1><p style='font-size:28px;color:#fff'>Sayfoto bu sayfanın küçük resmini "
           "çıkarıyor.</p></div></body></html>";
}

void SaveScreenArea(const QRect& area, const QString& path) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

template <typename Condition> bool WaitFor(Condition condition, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs && !condition(); waited += 20) {
        QTest::qWait(20);
    }
    return condition();
}

} // namespace

int main(int argc, char** argv) {
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    const QString outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    TestHttpServer server;
    server.ServeHtml("/istanbul", DemoPage("İstanbul", "#1f6fb2"));
    server.ServeHtml("/ankara", DemoPage("Ankara", "#2e8b57"));
    server.ServeHtml("/izmir", DemoPage("İzmir", "#c0392b"));
    QTemporaryDir thumbnails;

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
    SaveScreenArea(QGuiApplication::primaryScreen()->geometry(), outputFolder + "/run.png");
    form2.close();
    return previewing ? 0 : 1;
}

#pragma once

// A whole run through the program's real windows: the engine loading pages
// from a loopback server, the screen capture, the scaler, the files, the sweep.
#include "app/Unit1.h"
#include "browser/TWebBrowser.h"
#include "run/BatchRun.h"
#include "status/Unit2.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

inline QByteArray SolidPage(const char* colour) {
    return QByteArray("<html><body style='margin:0;background:") + colour + "'></body></html>";
}

inline bool Near(QRgb pixel, QColor expected, int tolerance = 40) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// The program's page for an address that could not be opened: warning
// stripes of yellow and near-black, so that it shows at thumbnail size.
inline bool IsCouldNotOpenPicture(const QImage& thumbnail) {
    int yellow = 0;
    int dark = 0;
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            const QRgb pixel = thumbnail.pixel(x, y);
            yellow += Near(pixel, QColor(0xff, 0xcc, 0x00), 50) ? 1 : 0;
            dark += Near(pixel, QColor(0x1b, 0x1b, 0x1b), 40) ? 1 : 0;
        }
    }
    const int all = thumbnail.width() * thumbnail.height();
    return yellow * 10 >= all && dark * 3 >= all;
}

class EndToEndRun : public ::testing::Test {
public: // the rows of table tests prepare the run through it
    EndToEndRun() {
        server.ServeHtml("/red", SolidPage("#ff0000"));
        server.ServeHtml("/green", SolidPage("#00ff00"));
        server.ServeHtml("/split", "<html><body style='margin:0'>"
                                   "<div style='position:fixed;left:0;top:0;width:50%;height:100%;"
                                   "background:#0000ff'></div><div style='position:fixed;left:50%;"
                                   "top:0;width:50%;height:100%;background:#ffff00'></div>"
                                   "</body></html>");
        form1.Edit3->setText(output.path());
        form1.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form1));
        labelWatch.callOnTimeout([this] {
            if (!labels.contains(form2.Label1->text())) {
                labels << form2.Label1->text();
            }
        });
        labelWatch.start(20);
    }

    // With SAYFOTO_TEST_KEEP_THUMBNAILS=FOLDER the files a test wrote are
    // copied into FOLDER/<test name>/, to be looked at.
    ~EndToEndRun() override {
        const QString keep = qEnvironmentVariable("SAYFOTO_TEST_KEEP_THUMBNAILS");
        if (keep.isEmpty()) {
            return;
        }
        const QString folder =
            keep + '/' + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(folder);
        for (const QString& name : OutputFiles()) {
            QFile::copy(output.filePath(name), folder + '/' + name);
        }
    }

    void SetAddresses(const QStringList& paths) {
        QStringList addresses;
        for (const QString& path : paths) {
            addresses << (path.startsWith('/') ? server.Url(path) : path);
        }
        form1.Memo1->setPlainText(addresses.join('\n'));
    }

    // Presses Start and waits until the run has ended (its message answered).
    void RunToTheEnd(int expectedMessages = 1, int timeoutMs = 120000) {
        form1.Button1->click();
        ASSERT_TRUE(WaitUntil(
            [&] { return messages.Texts.size() >= expectedMessages && !form2.isVisible(); },
            timeoutMs));
    }

    // The JPEG name of a page of the test server, e.g. "/red".
    QString ThumbnailName(const QString& path) const {
        return QString("http+__127.0.0.1+%1_%2.jpg").arg(server.Port()).arg(path.mid(1));
    }

    QImage Thumbnail(const QString& path) const {
        return QImage(output.filePath(ThumbnailName(path)));
    }

    QStringList OutputFiles() const { return QDir(output.path()).entryList(QDir::Files); }

    TestHttpServer server;
    QTemporaryDir output;
    TForm2 form2;
    TForm1 form1{form2};
    MessageBoxWatcher messages;
    QTimer labelWatch;
    QStringList labels;
};

// A long list split over two runs at once, each on a virtual X server of its
// own, by the project's script: one joined report in the list's order, one
// exit status, and every thumbnail the page's own.
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The digits of index + 1 in base 3 choose the red, green and blue levels, lowest digit first, so
// indices 0 to 25 have different colours. Index 0 gives n = 1 and (0x80, 0, 0); index 11 gives n =
// 12, digits 0, 1, 1, and (0, 0x80, 0x80). The added 1 leaves out black.
QColor ColourOf(int index) {
    static constexpr int Levels[] = {0x00, 0x80, 0xff};
    const int n = index + 1;
    return QColor(Levels[n % 3], Levels[n / 3 % 3], Levels[n / 9 % 3]);
}

TEST(SplitRun, TwelvePagesOverTwoRunsGiveOneReportInListOrder) {
    constexpr int Pages = 12;
    TestHttpServer server;
    QStringList addresses;
    for (int i = 0; i < Pages; ++i) {
        const QString path = QStringLiteral("/page%1").arg(i);
        server.ServeHtml(path, "<html><body style='margin:0;background:" +
                                   ColourOf(i).name().toLatin1() + "'></body></html>");
        addresses << server.Url(path);
    }
    addresses << QStringLiteral("http://127.0.0.1:1/"); // unreachable: status 1
    QTemporaryDir work;
    const QString list = work.filePath(QStringLiteral("liste.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((addresses.join('\n') + '\n').toUtf8());
    // The script reads the list from disk, so the buffered text has to be written out first.
    file.close();
    const QString output = work.filePath(QStringLiteral("resimler"));
    ASSERT_TRUE(QDir().mkpath(output));

    QProcess script;
    // Thirteen addresses do not fit in one chunk of 7, so the report has to be joined from more
    // than one piece.
    script.start(QStringLiteral(SAYFOTO_SPLIT_RUN),
                 {"-j", "2", "--chunk", "7", "--program", SAYFOTO_PROGRAM, list, output, "--width",
                  "120", "--height", "90"});
    ASSERT_TRUE(script.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return script.state() == QProcess::NotRunning; }, 300000))
        << "still running after five minutes";
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 1) << script.readAllStandardError().toStdString();

    // The report ends with a line break; the empty piece after it is taken off before the lines
    // are counted.
    QStringList report = QString::fromUtf8(script.readAllStandardOutput()).split('\n');
    ASSERT_EQ(report.takeLast(), QString());
    ASSERT_EQ(report.size(), addresses.size());
    for (int i = 0; i < addresses.size(); ++i) {
        const QStringList fields = report[i].split('\t');
        ASSERT_EQ(fields.size(), 4) << report[i].toStdString();
        EXPECT_EQ(fields[0], QString::number(i + 1));
        EXPECT_EQ(fields[1], addresses[i]);
        EXPECT_EQ(fields[3], i < Pages ? "ok" : "unreachable");
        const QImage thumbnail(fields[2]);
        ASSERT_EQ(thumbnail.size(), QSize(120, 90)) << fields[2].toStdString();
        if (i < Pages) {
            const QColor centre = thumbnail.pixelColor(60, 45);
            // The three channel differences are added up. Two different levels lie at least 127
            // apart, so 60 leaves room for scaling and compression but not for another page's
            // colour.
            EXPECT_LE(std::abs(centre.red() - ColourOf(i).red()) +
                          std::abs(centre.green() - ColourOf(i).green()) +
                          std::abs(centre.blue() - ColourOf(i).blue()),
                      60)
                << fields[2].toStdString() << " " << centre.name().toStdString();
        }
    }
    // The unreachable address has a picture too, hence one file per address.
    EXPECT_EQ(QDir(output).entryList(QDir::Files).size(), addresses.size());
}

} // namespace

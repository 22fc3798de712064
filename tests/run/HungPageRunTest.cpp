// Pages that hang their renderer, through the program's real windows: each
// address ends in a picture of its own page, or the program's page that says
// the page did not answer, never in the picture of another address.
#include "run/OutputName.h"
#include "tests/run/EndToEndFixture.h"

namespace {

// A colour of its own for each plain page: every channel 0, 0x80 or 0xff,
// so that no two are near each other.
QColor PlainColour(int index) {
    static constexpr int Levels[] = {0x00, 0x80, 0xff};
    const int n = index + 1; // not black, which a page that drew nothing might show
    return QColor(Levels[n % 3], Levels[n / 3 % 3], Levels[n / 9 % 3]);
}

struct HungSite {
    const char* host; // a site of its own, so that it has a renderer of its own
    const char* path;
    QByteArray html;
    bool ownPictureExpected; // the page hangs only once it is left
};

QByteArray Hanging(const char* colour, const QByteArray& script) {
    return QByteArray("<html><body style='margin:0;background:") + colour + "'><script>" + script +
           "</script></body></html>";
}

TEST_F(EndToEndRun, AHungPageLendsItsPictureToNoOtherAddress) {
    const HungSite sites[] = {
        {"inline.localhost", "/inline", Hanging("#ff00ff", "while (true) {}"), false},
        {"later.localhost", "/later",
         Hanging("#ff00ff", "setTimeout(() => { while (true) {} }, 200)"), false},
        {"beforeunload.localhost", "/beforeunload",
         Hanging("#804000", "addEventListener('beforeunload', () => { while (true) {} })"), true},
        {"pagehide.localhost", "/pagehide",
         Hanging("#408000", "addEventListener('pagehide', () => { while (true) {} })"), true},
    };
    const QString port = QString::number(server.Port());
    QStringList addresses;
    QList<std::optional<QColor>> expected; // none: the page that says it did not answer
    int plain = 0;
    const auto addPlain = [&](const QString& host, const QString& path) {
        const QColor colour = PlainColour(plain++);
        server.ServeHtml(path, SolidPage(colour.name().toLatin1().constData()));
        addresses << QString("http://%1:%2%3").arg(host, port, path);
        expected << colour;
    };
    for (const HungSite& site : sites) {
        server.ServeHtml(site.path, site.html);
        addresses << QString("http://%1:%2%3").arg(site.host, port, site.path);
        expected << (site.ownPictureExpected
                         ? std::optional<QColor>(site.html.contains("#804000") ? QColor("#804000")
                                                                               : QColor("#408000"))
                         : std::nullopt);
        addPlain(site.host, QString(site.path) + "-mate-1");
        addPlain(site.host, QString(site.path) + "-mate-2");
        addPlain("127.0.0.1", QString(site.path) + "-elsewhere");
    }
    form1.Memo1->setPlainText(addresses.join('\n'));

    RunToTheEnd(1, 400000);

    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const std::string bmp =
            MakeOutputName(addresses[i].toStdString(), output.path().toStdString());
        const QImage thumbnail(output.filePath(QString::fromStdString(DisplayedJpegName(bmp))));
        ASSERT_FALSE(thumbnail.isNull()) << addresses[i].toStdString();
        if (!expected[i]) {
            EXPECT_TRUE(IsCouldNotOpenPicture(thumbnail)) << addresses[i].toStdString();
            continue;
        }
        const QRgb centre = thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2);
        EXPECT_TRUE(Near(centre, *expected[i]))
            << addresses[i].toStdString() << ": " << std::hex << centre << " instead of "
            << expected[i]->name().toStdString();
    }
}

} // namespace

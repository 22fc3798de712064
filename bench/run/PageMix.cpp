/*
 * Builds the HTML and PNG bodies for a repeating cycle of page kinds and registers them as routes
 * on the server it is given. The constructor turns the mix name into the cycle before it serves
 * the pictures, because the noise picture is drawn only when the cycle holds "heavy". Addresses
 * then walks the indexes from 0, takes each kind from KindAt and each body from PageFor, and the
 * pages refer to the shared pictures by path. An unknown mix leaves the cycle empty, so IsKnown
 * must hold before KindAt is asked for a page.
 */
#include "PageMix.h"

#include "tests/support/TestHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <iterator>

namespace {

const char* const Colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff"};

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(250, 180, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(image.rect().adjusted(20, 20, -20, -20));
    return image;
}

// Noise does not compress: the engine has megabytes to fetch and decode.
QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed draws the same picture in every run, so runs fetch and decode the same
    // pixels.
    QRandomGenerator random(1234);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Format_RGB32 holds one 32-bit pixel with its top byte at 0xff; only the lower 24
            // bits, the colour, are random.
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
    }
    return image;
}

QByteArray TextPage(int index) {
    QByteArray html = "<html><head><title>Text " + QByteArray::number(index) +
                      "</title></head><body style='font-family:sans-serif'><h1>Page " +
                      QByteArray::number(index) + "</h1><img src='/img/gradient-a.png'>";
    for (int paragraph = 0; paragraph < 12; ++paragraph) {
        html += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, "
                "quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo.</p>";
        if (paragraph == 5) {
            html += "<img src='/img/gradient-b.png' style='float:right'>";
        }
    }
    return html + "</body></html>";
}

QByteArray HeavyPage(int index) {
    QByteArray html = "<html><body style='margin:0'><img src='/img/noise.png' width='1600'>"
                      "<canvas id='c' width='1200' height='900'></canvas><table>";
    for (int row = 0; row < 300; ++row) {
        // Starting at 0x100000 keeps the colour at six hex digits without padding: row 0 gives
        // 100000 and row 299 gives 148c77.
        html += "<tr><td>" + QByteArray::number(index) + "." + QByteArray::number(row) +
                "</td><td style='background:#" + QByteArray::number(0x100000 + row * 997, 16) +
                "'>cell</td><td><b>bold</b> <i>italic</i></td></tr>";
    }
    return html + "</table><script>const g = document.getElementById('c').getContext('2d');"
                  "for (let i = 0; i < 5000; ++i) { g.fillStyle = `hsl(${i % 360},80%,50%)`;"
                  "g.fillRect((i * 37) % 1200, (i * 53) % 900, 40, 40); }</script></body></html>";
}

} // namespace

PageMix::PageMix(TestHttpServer& server, const QString& mix) : server_(server) {
    if (mix == QLatin1String("bench")) {
        cycle_ = {"solid", "text"};
    } else if (mix == QLatin1String("long")) {
        cycle_ = {"solid", "text",    "heavy", "solid", "alert",
                  "text",  "missing", "solid", "heavy", "text"};
    }
    ServeSharedPictures();
}

void PageMix::ServeSharedPictures() {
    TestHttpServer::Route picture;
    picture.contentType = "image/png";
    picture.body = Png(Gradient(320, 200));
    server_.Serve("/img/gradient-a.png", picture);
    picture.body = Png(Gradient(200, 300));
    server_.Serve("/img/gradient-b.png", picture);
    if (cycle_.contains("heavy")) {
        picture.body = Png(Noise(1600, 1200));
        server_.Serve("/img/noise.png", picture);
    }
}

// The cycle repeats: in "long", with ten entries, index 12 takes entry 2, "heavy".
QString PageMix::KindAt(int index) const {
    return cycle_.at(index % cycle_.size());
}

QStringList PageMix::Addresses(int count) const {
    QStringList addresses;
    for (int index = 0; index < count; ++index) {
        const QString kind = KindAt(index);
        // The path counts from 1 while the page's own text uses the 0-based index: in "bench",
        // index 3 is served at /text/0004 and titled "Text 3". The running number keeps the paths
        // distinct when a kind comes round again.
        const QString path = QStringLiteral("/%1/%2").arg(kind).arg(index + 1, 4, 10, QChar('0'));
        // A "missing" page gets no route, yet its address still joins the list, so the list has
        // one entry for each index.
        if (kind != QLatin1String("missing")) {
            server_.ServeHtml(path, PageFor(kind, index));
        }
        addresses << server_.Url(path);
    }
    return addresses;
}

QByteArray PageMix::PageFor(const QString& kind, int index) const {
    if (kind == QLatin1String("text")) {
        return TextPage(index);
    }
    if (kind == QLatin1String("heavy")) {
        return HeavyPage(index);
    }
    // Both "alert" and "solid" end up here. The colour follows the page index, not a count of
    // solid pages: the solid pages of "bench" have even indexes and so take red, blue and cyan in
    // turn.
    const QByteArray colour = Colours[index % std::size(Colours)];
    QByteArray html = "<html><body style='margin:0;background:" + colour + "'>";
    if (kind == QLatin1String("alert")) {
        html += "<script>alert('page " + QByteArray::number(index) + "')</script>";
    }
    return html + "</body></html>";
}

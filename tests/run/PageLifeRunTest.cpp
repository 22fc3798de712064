// Plain pages and pages with a life of their own (open connections, polls,
// endless animations, small steady changes), and pages that take their time
// to be built (slow data, an application loading itself, a socket) or that
// keep moving, through the program's real windows: each is taken as soon as
// it is the page a person would see, and each thumbnail shows its own page.
#include "tests/run/EndToEndFixture.h"

#include <QElapsedTimer>

namespace {

struct LivingPage {
    const char* path;
    const char* colour; // the page's background once it has settled
    QByteArray body;    // after the background
    QByteArray script;  // run once the page has loaded
};

QByteArray PageOf(const LivingPage& page) {
    return QByteArray("<html><body style='margin:0;background:") + page.colour + "'>" + page.body +
           "<script>addEventListener('load', () => {" + page.script + "})</script></body></html>";
}

TEST_F(EndToEndRun, PagesWithALifeOfTheirOwnAreTakenWithTheirOwnPictures) {
    TestHttpServer::Route silent;
    silent.answering = TestHttpServer::Answering::Never;
    server.Serve("/never", silent);
    TestHttpServer::Route events;
    events.contentType = "text/event-stream";
    events.body = "data: hello\n\n";
    events.answering = TestHttpServer::Answering::Endless;
    server.Serve("/events", events);
    TestHttpServer::Route json;
    json.contentType = "application/json";
    json.body = "{}";
    server.Serve("/status.json", json);
    TestHttpServer::Route worker;
    worker.contentType = "text/javascript";
    worker.body = "fetch('/colour').then(r => r.text()).then(c => postMessage(c))";
    server.Serve("/worker.js", worker);
    TestHttpServer::Route colour;
    colour.contentType = "text/plain";
    colour.body = "#00ff00";
    colour.delayMs = 600;
    server.Serve("/colour", colour);
    server.ServeHtml("/frame", "<html><body><script>"
                               "const poll = () => fetch('/never').then(poll, poll); poll()"
                               "</script></body></html>");
    const QByteArray crossOriginFrame =
        "<iframe style='width:40px;height:40px;border:0' src='http://localhost:" +
        QByteArray::number(server.Port()) + "/frame'></iframe>";
    const LivingPage pages[] = {
        {"/events", "#ff0000", "", "new EventSource('/events')"},
        {"/long-poll", "#0000ff", "",
         "const poll = () => fetch('/never').then(poll, poll); poll()"},
        {"/spinner", "#ffff00",
         "<style>@keyframes turn { to { transform: rotate(360deg) } }</style>"
         "<div style='position:fixed;right:4px;bottom:4px;width:16px;height:16px;"
         "border:3px solid #000;border-top-color:transparent;border-radius:50%;"
         "animation:turn 0.8s linear infinite'></div>",
         ""},
        {"/worker", "#00ff00", "",
         "new Worker('/worker.js').onmessage = e => { document.body.style.background = e.data; }"},
        {"/ticker", "#ff00ff", "<span id=ticker style='font-size:12px'>0</span>",
         "let n = 0; setInterval(() => { ticker.textContent = ++n; }, 250)"},
        {"/poll", "#00ffff", "", "setInterval(() => fetch('/status.json'), 300)"},
        {"/framed", "#800000", crossOriginFrame, ""},
    };
    QStringList paths;
    QList<QColor> expected;
    for (const LivingPage& page : pages) {
        server.ServeHtml(page.path, page.path == QByteArrayView("/worker")
                                        ? PageOf({page.path, "#ffffff", page.body, page.script})
                                        : PageOf(page));
        paths << page.path << "/red";
        expected << QColor(page.colour) << Qt::red;
    }
    paths.removeLast();
    expected.removeLast();
    SetAddresses(paths);

    RunToTheEnd();

    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QImage thumbnail = Thumbnail(paths[i]);
        ASSERT_FALSE(thumbnail.isNull()) << paths[i].toStdString();
        const QRgb centre = thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2);
        EXPECT_TRUE(Near(centre, expected[i]))
            << paths[i].toStdString() << ": " << std::hex << centre;
    }
}

// How long each address took from the browser being asked for it to its
// report, read from the browser's state as the run goes.
class AddressTimes {
public:
    explicit AddressTimes(const BrowserControl& browser) : browser_(browser) {
        clock_.start();
        poll_.callOnTimeout([this] { Look(); });
        poll_.start(10);
    }
    const QList<qint64>& Times() const { return times_; }

private:
    void Look() {
        const bool loading = browser_.ReadyState() != BrowserControl::ReadyStateComplete;
        if (loading && !loading_) {
            startedMs_ = clock_.elapsed();
        } else if (!loading && loading_) {
            times_ << clock_.elapsed() - startedMs_;
        }
        loading_ = loading;
    }

    const BrowserControl& browser_;
    QElapsedTimer clock_;
    QTimer poll_;
    bool loading_ = false;
    qint64 startedMs_ = 0;
    QList<qint64> times_;
};

struct BuiltPage {
    const char* path;   // the address, after the server's
    const char* colour; // the middle of its thumbnail
    qint64 boundMs;     // from the browser being asked for it to its report
};

// A plain page is taken within a second; room for a loaded machine and a
// window manager, and for the first page's reload at the maximised size.
constexpr qint64 PlainPageMs = 5000;

TEST_F(EndToEndRun, PagesStillBeingBuiltAreWaitedForAndMovingPagesTakenAtOnce) {
    // The first address has a fragment: the part of the page it names.
    server.ServeHtml("/long", "<html><body style='margin:0'><div style='height:3000px'>top"
                              "</div><div id=part style='height:3000px;background:#00ffff'>"
                              "part</div></body></html>");
    // Data drawn after 2.5 s.
    TestHttpServer::Route data;
    data.contentType = "application/json";
    data.body = "\"#0000ff\"";
    data.delayMs = 2500;
    server.Serve("/colour.json", data);
    server.ServeHtml("/slow-data",
                     "<html><body style='margin:0'>Yükleniyor...<script>"
                     "addEventListener('load', () => fetch('/colour.json').then(r => r.json())"
                     ".then(c => { document.body.style.background = c; "
                     "document.body.textContent = 'loaded'; }))</script></body></html>");
    // Slides of two colours, each held for 0.4 s between slides of 0.3 s.
    server.ServeHtml(
        "/slides",
        "<html><body style='margin:0'><style>.s { position:fixed; inset:0; background:#ff8000;"
        "transition:transform 0.3s }</style><div class=s>one</div>"
        "<div class=s style='transform:translateX(100%);background:#0080ff'>two</div><script>"
        "let at = 0; addEventListener('load', () => setInterval(() => {"
        "const s = document.querySelectorAll('.s'); at = 1 - at;"
        "s[at].style.transition = 'none'; s[at].style.transform = 'translateX(100%)';"
        "requestAnimationFrame(() => requestAnimationFrame(() => {"
        "s[at].style.transition = ''; s[at].style.transform = 'translateX(0)';"
        "s[1 - at].style.transform = 'translateX(-100%)'; })); }, 700))</script></body></html>");
    // Pages that move themselves on, by a script 0.3 s after their load and by
    // a refresh after 1 s, to a page drawn from data its script asks for 0.8 s
    // after it starts, while a slow picture still holds its load, answered
    // after 2.5 s.
    TestHttpServer::Route hopData = data;
    hopData.body = "\"#ffff00\"";
    server.Serve("/hop-colour.json", hopData);
    TestHttpServer::Route hopPicture;
    hopPicture.contentType = "image/svg+xml";
    hopPicture.body = "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>";
    hopPicture.delayMs = 1500;
    server.Serve("/hop-picture.svg", hopPicture);
    server.ServeHtml("/hop-script",
                     "<html><body>Yönlendiriliyor...<script>"
                     "addEventListener('load', () => setTimeout(() => "
                     "location.replace('/hop-target'), 300))</script></body></html>");
    server.ServeHtml("/hop-meta",
                     "<html><head><meta http-equiv=refresh content='1;url=/hop-target'>"
                     "</head><body>Yönlendiriliyor...</body></html>");
    server.ServeHtml("/hop-target",
                     "<html><body style='margin:0'>Yükleniyor...<img src='/hop-picture.svg'>"
                     "<script>setTimeout(() => fetch('/hop-colour.json').then(r => r.json())"
                     ".then(c => { document.body.style.background = c; "
                     "document.body.textContent = 'loaded'; }), 800)</script></body></html>");
    // An application of 10 scripts of 200 kB, each 500 ms in coming, behind
    // a moving loading screen.
    for (int i = 0; i < 10; ++i) {
        TestHttpServer::Route part;
        part.contentType = "text/javascript";
        part.body = "window.parts++; /*" + QByteArray(200 * 1024, 'x') + "*/";
        part.delayMs = 500;
        server.Serve(QStringLiteral("/part%1.js").arg(i), part);
    }
    server.ServeHtml(
        "/app", "<html><body style='margin:0'><div id=bar style='height:24px;background:#08f;"
                "width:0'></div>Yükleniyor...<script>window.parts = 0; let w = 0;"
                "const tick = setInterval(() => { bar.style.width = (w = (w + 7) % 100) + '%' },"
                "100); addEventListener('load', () => { const next = () => {"
                "if (window.parts === 10) { clearInterval(tick); document.body.innerHTML = '';"
                "document.body.style.background = '#800080'; return; }"
                "const s = document.createElement('script'); s.src = '/part' + window.parts + "
                "'.js'; s.onload = next; document.head.appendChild(s); }; next(); })"
                "</script></body></html>");
    // A console built from a socket's messages after 1.2 s.
    TestHttpServer::Route socket;
    socket.answering = TestHttpServer::Answering::Socket;
    socket.messages = {{1200, "#008000"}};
    server.Serve("/panels", socket);
    server.ServeHtml("/console", "<html><body style='margin:0'><script>"
                                 "addEventListener('load', () => { new WebSocket('ws://127.0.0.1:" +
                                     QByteArray::number(server.Port()) +
                                     "/panels').onmessage = e => { const d = "
                                     "document.createElement('div'); d.style.cssText = "
                                     "'position:fixed;inset:0;background:' + e.data;"
                                     "document.body.appendChild(d); } })</script></body></html>");
    const BuiltPage pages[] = {
        {"/long#part", "#00ffff", PlainPageMs},
        {"/slow-data", "#0000ff", 2500 + PlainPageMs},
        {"/slides", "#ff8000", PlainPageMs},
        {"/app", "#800080", 5000 + PlainPageMs},
        {"/console", "#008000", 1200 + PlainPageMs},
        {"/hop-script", "#ffff00", 300 + 800 + 2500 + PlainPageMs},
        {"/hop-meta", "#ffff00", 1000 + 800 + 2500 + PlainPageMs},
    };
    QStringList paths;
    for (const BuiltPage& page : pages) {
        paths << page.path;
    }
    SetAddresses(paths);
    const AddressTimes times(*form1.WebBrowser1);

    RunToTheEnd();

    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    ASSERT_EQ(times.Times().size(), std::size(pages));
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_LE(times.Times()[qsizetype(i)], pages[i].boundMs) << pages[i].path;
        const QImage thumbnail = Thumbnail(pages[i].path);
        ASSERT_FALSE(thumbnail.isNull()) << pages[i].path;
        const int middle = thumbnail.height() / 2;
        const QRgb centre = thumbnail.pixel(thumbnail.width() / 2, middle);
        if (QString(pages[i].path) == "/slides") {
            // One whole slide, whichever: both its quarters of one colour.
            const QRgb left = thumbnail.pixel(thumbnail.width() / 8, middle);
            const QRgb right = thumbnail.pixel(thumbnail.width() * 7 / 8, middle);
            EXPECT_TRUE(Near(left, QColor("#ff8000")) || Near(left, QColor("#0080ff")))
                << std::hex << left;
            EXPECT_TRUE(Near(left, QColor(right))) << std::hex << left << " " << right;
            continue;
        }
        EXPECT_TRUE(Near(centre, QColor(pages[i].colour)))
            << pages[i].path << ": " << std::hex << centre;
    }
}

} // namespace

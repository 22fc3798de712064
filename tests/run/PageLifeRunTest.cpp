// Plain pages and pages with a life of their own (open connections, polls,
// endless animations, small steady changes), through the program's real
// windows: each is taken promptly, and each thumbnail shows its own page.
#include "tests/run/EndToEndFixture.h"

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

} // namespace

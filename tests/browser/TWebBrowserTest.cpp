// The browser adapter on the real engine, loading pages from a loopback server.
#include "browser/TWebBrowser.h"
#include "tests/support/TestHttpServer.h"

#include "tests/support/WaitUntil.h"
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

struct ProgressEvent {
    int progress;
    int progressMax;
    int readyState;
    QString location;
    qint64 elapsedMs;
};

// The adapter's time limit in these tests; the program's is a minute. Well
// above every row's own bound, so that a row that ends only through the
// limit fails.
constexpr int TestPageTimeLimitMs = 10000;
// The limit, the renderer's time to answer, the page that says the address
// could not be opened and its settling, and room for a loaded machine.
constexpr int FinishDeadlineMs = TestPageTimeLimitMs + 3000 + 8000 + 14000;
// For the cases that wait longer than that within the limit.
constexpr int LongTestPageTimeLimitMs = 15000;
// Room for a loaded machine beyond what a case is expected to take.
constexpr qint64 Margin = 3000;
// The renderer's time to answer a question in these tests; the program's is
// three seconds.
constexpr int TestAnswerLimitMs = 1500;
// A renderer held by a script that never yields is found by its silence to
// two questions, asked every second while loading, and ended.
constexpr qint64 HangFoundMs = 1000 + 2 * TestAnswerLimitMs + 1000;
// A page reported at the latest this long after Navigate unless its row says
// otherwise: well below the settle limit.
constexpr qint64 DefaultMaximumMs = 6000;
// A plain page is reported about half a second after its load; a page with
// a life of its own within a second of that, plus its content's own time,
// and room for a loaded machine.
constexpr qint64 PatternAfterLoadMs = 2000;
// Data the page asked for as it loaded is waited for this long at most (a
// long poll, a worker's request whose end the page never records).
constexpr qint64 DataWaitMs = 4000;
// A page that only moves is taken at a still moment within two seconds of
// its last request, plus room for a loaded machine.
constexpr qint64 MovingAfterLoadMs = 2000 + 1000;

const QString Unloadable = QStringLiteral("Adres açılamadı");
const QString NotAPage = QStringLiteral("bir web sayfası değil");
const QString NoAnswer = QStringLiteral("yanıt vermedi");
const QString Unreachable = QStringLiteral("ulaşılamadı");

struct LoadCase {
    const char* name;
    // Sets the server up and returns the addresses to load: the last one is
    // the case, those before it are loaded first to set the scene.
    std::function<QStringList(TestHttpServer&)> prepare;
    // The address the finished page must report ("" for the program's own
    // page for an address that could not be opened).
    std::function<QString(TestHttpServer&, const QString& loaded)> expectedLocation;
    // Text that the finished page shows.
    QString expectedText;
    qint64 minimumLoadMs = 0;
    // The latest the finished event may come after the page's load has ended
    // (0: not checked).
    qint64 maximumAfterLoadMs = 0;
    // The adapter's time limit for a page (0: TestPageTimeLimitMs).
    int pageTimeLimitMs = 0;
    // The latest the finished event may come after Navigate (0:
    // DefaultMaximumMs), so that a case that ends only through a limit fails.
    qint64 maximumMs = 0;
};

QString RefusedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there any more
    return QStringLiteral("http://127.0.0.1:%1/nothing").arg(port);
}

QString Same(TestHttpServer&, const QString& loaded) {
    return loaded;
}

QString OwnPage(TestHttpServer&, const QString&) {
    return {};
}

// A coloured page that comes first, so that a case that showed no page of
// its own would show this one.
QString EarlierPage(TestHttpServer& server) {
    server.ServeHtml("/earlier", "<html><body style='background:#f0f'>earlier page</body></html>");
    return server.Url("/earlier");
}

TestHttpServer::Route Answer(int status, const QByteArray& contentType, const QByteArray& body,
                             const QByteArray& headers = {}) {
    TestHttpServer::Route route;
    route.status = status;
    route.contentType = contentType;
    route.body = body;
    route.extraHeaders = headers;
    return route;
}

// An address of the server that answers with `route`, after the earlier page.
std::function<QStringList(TestHttpServer&)> AfterEarlierPage(const QString& path,
                                                             const TestHttpServer::Route& route) {
    return [path, route](TestHttpServer& server) {
        server.Serve(path, route);
        return QStringList{EarlierPage(server), server.Url(path)};
    };
}

std::function<QStringList(TestHttpServer&)> AfterEarlierPage(const QString& address) {
    return [address](TestHttpServer& server) { return QStringList{EarlierPage(server), address}; };
}

TestHttpServer::Route Unending(const QByteArray& contentType, const QByteArray& body) {
    TestHttpServer::Route route = Answer(200, contentType, body);
    route.answering = TestHttpServer::Answering::Endless;
    return route;
}

const QByteArray LongPage =
    "<html><body>top<div style='height:3000px'></div>"
    "<h1 id='bolum'>bolum</h1><div style='height:3000px'></div></body></html>";

// A page whose script, from `delayMs` after loading, never yields.
QByteArray HangingPage(int delayMs) {
    const QByteArray hang = "while (true) {}";
    const QByteArray script =
        delayMs == 0 ? hang
                     : "setTimeout(() => { " + hang + " }, " + QByteArray::number(delayMs) + ")";
    return "<html><body style='background:#ff0'>hanging<script>" + script +
           "</script></body></html>";
}

// A hanging page of the site, then a plain page of the same site.
std::function<QStringList(TestHttpServer&)> SameSiteAfterHang(int delayMs) {
    return [delayMs](TestHttpServer& server) {
        server.ServeHtml("/hang", HangingPage(delayMs));
        server.ServeHtml("/after", "<html><body>after the hang</body></html>");
        return QStringList{server.Url("/hang"), server.Url("/after")};
    };
}

// A page that draws its content from a request it makes once loaded, and the
// server answering that request `delayMs` later.
std::function<QStringList(TestHttpServer&)> DrawnAfterLoad(int delayMs) {
    return [delayMs](TestHttpServer& server) {
        server.ServeHtml("/drawn", "<html><body>Searching...<script>"
                                   "addEventListener('load', () => fetch('/results')"
                                   ".then(r => r.text())"
                                   ".then(t => { document.body.innerText = t; }))"
                                   "</script></body></html>");
        TestHttpServer::Route results = Answer(200, "text/plain", "the drawn results");
        results.delayMs = delayMs;
        server.Serve("/results", results);
        return QStringList{server.Url("/drawn")};
    };
}

// A page of the site, then the case's address.
std::function<QStringList(TestHttpServer&)> AfterPage(const QString& path, const QByteArray& html,
                                                      const QString& then) {
    return [path, html, then](TestHttpServer& server) {
        server.ServeHtml(path, html);
        return QStringList{server.Url(path), server.Url(then)};
    };
}

QByteArray Redirect(const QString& to) {
    return "Location: " + to.toUtf8() + "\r\n";
}

// A page whose script hangs its renderer when the page is left.
QByteArray HangingWhenLeft(const char* event) {
    return QByteArray("<html><body>leaving<script>addEventListener('") + event +
           "', () => { while (true) {} })</script></body></html>";
}

const QByteArray ChangingFragment =
    "<html><body style='background:#f0f'>changing<script>let n = 0;"
    "setInterval(() => { location.hash = 'h' + n++; }, 50)</script></body></html>";

// A page of its own life: `body` shows "own life", and `script` runs once it
// has loaded. `routes` serves what the script asks for.
std::function<QStringList(TestHttpServer&)>
Living(const QByteArray& body, const QByteArray& script,
       std::function<void(TestHttpServer&)> routes = {}) {
    return [body, script, routes](TestHttpServer& server) {
        if (routes) {
            routes(server);
        }
        server.ServeHtml("/living", "<html><body>own life" + body +
                                        "<script>addEventListener('load', () => {" + script +
                                        "})</script></body></html>");
        return QStringList{server.Url("/living")};
    };
}

void NeverAnswered(TestHttpServer& server, const QString& path) {
    TestHttpServer::Route silent;
    silent.answering = TestHttpServer::Answering::Never;
    server.Serve(path, silent);
}

// A blank page (nothing but its background) that opens a socket at its load
// and draws a panel for every message but "hello".
std::function<QStringList(TestHttpServer&)>
BuiltOverASocket(const QList<TestHttpServer::Message>& messages) {
    return [messages](TestHttpServer& server) {
        TestHttpServer::Route socket;
        socket.answering = TestHttpServer::Answering::Socket;
        socket.messages = messages;
        server.Serve("/panels", socket);
        server.ServeHtml("/console",
                         "<html><body><div id=panels></div><script>"
                         "addEventListener('load', () => {"
                         "const socket = new WebSocket('ws://127.0.0.1:" +
                             QByteArray::number(server.Port()) +
                             "/panels');"
                             "socket.onmessage = e => { if (e.data === 'hello') return;"
                             "const panel = document.createElement('div');"
                             "panel.style.cssText = 'height:80px;background:#0a0';"
                             "panel.textContent = e.data; panels.appendChild(panel); } })"
                             "</script></body></html>");
        return QStringList{server.Url("/console")};
    };
}

// Three panels 50 ms apart: closer than a still moment, so that a page
// taken as one that only moves is taken with all three.
QList<TestHttpServer::Message> Panels(int firstAfterMs) {
    return {{firstAfterMs, "panel 1"},
            {firstAfterMs + 50, "panel 2"},
            {firstAfterMs + 100, "panel 3"}};
}

// A loading screen with a moving bar while the page loads its application,
// script after script, each `delayMs` in coming, then draws it.
std::function<QStringList(TestHttpServer&)> LoadingScreen(int scripts, int delayMs) {
    return [scripts, delayMs](TestHttpServer& server) {
        for (int i = 0; i < scripts; ++i) {
            TestHttpServer::Route part = Answer(200, "text/javascript", "window.parts++;");
            part.delayMs = delayMs;
            server.Serve(QStringLiteral("/part%1.js").arg(i), part);
        }
        server.ServeHtml(
            "/app",
            "<html><body><div id=bar style='height:24px;background:#08f;width:0'></div>"
            "Yükleniyor...<script>window.parts = 0; let w = 0;"
            "const tick = setInterval(() => { bar.style.width = (w = (w + 7) % 100) + '%' }, "
            "100); addEventListener('load', () => { const next = () => {"
            "if (window.parts === " +
                QByteArray::number(scripts) +
                ") { clearInterval(tick);"
                "document.body.innerHTML = '<h1>the application</h1>'; return; }"
                "const s = document.createElement('script');"
                "s.src = '/part' + window.parts + '.js'; s.onload = next;"
                "document.head.appendChild(s); }; next(); })</script></body></html>");
        return QStringList{server.Url("/app")};
    };
}

// The page a page moves itself on to: drawn from data its script asks for
// 0.8 s after it starts, while a slow picture still holds its load (over a
// second after the first page's load), answered 2.5 s later.
void HopTarget(TestHttpServer& server) {
    server.ServeHtml("/hop-target", "<html><body>Searching...<img src='/hop-picture.svg'><script>"
                                    "setTimeout(() => fetch('/hop-results').then(r => r.text())"
                                    ".then(t => { document.body.innerText = t; }), 800)"
                                    "</script></body></html>");
    TestHttpServer::Route picture = Answer(
        200, "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>");
    picture.delayMs = 1500;
    server.Serve("/hop-picture.svg", picture);
    TestHttpServer::Route results = Answer(200, "text/plain", "the drawn results");
    results.delayMs = 2500;
    server.Serve("/hop-results", results);
}

QString HopTargetOf(TestHttpServer& server, const QString&) {
    return server.Url("/hop-target");
}

const LoadCase LoadCases[] = {
    {"NormalPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/normal", "<html><body style='background:#0f0'>hello</body></html>");
         return QStringList{server.Url("/normal")};
     },
     Same, "hello"},
    {"SlowSubResource",
     [](TestHttpServer& server) {
         server.ServeHtml("/slow-image", "<html><body>slow<img src='/image.svg'></body></html>");
         TestHttpServer::Route image =
             Answer(200, "image/svg+xml",
                    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
         image.delayMs = 2000;
         server.Serve("/image.svg", image);
         return QStringList{server.Url("/slow-image")};
     },
     Same, "slow", 1900},
    {"NotFound", [](TestHttpServer& server) { return QStringList{server.Url("/missing")}; }, Same,
     "404"},
    {"RefusedConnection", [](TestHttpServer&) { return QStringList{RefusedAddress()}; }, Same, ""},
    {"ClientSideRedirect",
     [](TestHttpServer& server) {
         server.ServeHtml("/target", "<html><body>target</body></html>");
         server.ServeHtml("/redirect", "<html><head><meta http-equiv='refresh' "
                                       "content='0; url=/target'></head></html>");
         return QStringList{server.Url("/redirect")};
     },
     [](TestHttpServer& server, const QString&) { return server.Url("/target"); }, "target"},
    {"AlertWhileLoading",
     [](TestHttpServer& server) {
         server.ServeHtml("/alert", "<html><body><script>alert('hi'); confirm('ok?');"
                                    "prompt('name')</script>after</body></html>");
         return QStringList{server.Url("/alert")};
     },
     Same, "after"},
    {"BlankPage", [](TestHttpServer&) { return QStringList{QStringLiteral("about:blank")}; }, Same,
     ""},
    {"FragmentOfThePageShown",
     [](TestHttpServer& server) {
         server.ServeHtml("/long", LongPage);
         return QStringList{server.Url("/long"), server.Url("/long#bolum")};
     },
     Same, "bolum"},
    // The same address with a fragment twice: the second is a move within
    // the page shown for the engine, and still ends at once.
    {"SameAddressWithAFragmentTwice",
     [](TestHttpServer& server) {
         server.ServeHtml("/long", LongPage);
         return QStringList{server.Url("/long#bolum"), server.Url("/long#bolum")};
     },
     Same, "bolum"},
    // The engine drops an address longer than it loads without a word; the
    // program's own page, which names the address, names only its beginning.
    {"AddressLineOfMegabytes",
     [](TestHttpServer& server) {
         return QStringList{EarlierPage(server),
                            server.Url("/") + QString(3 * 1024 * 1024, QLatin1Char('a'))};
     },
     OwnPage, NotAPage},
    {"PushStateToTheAddressAskedFor",
     [](TestHttpServer& server) {
         const QByteArray page = "<html><body>single page<script>"
                                 "history.pushState({}, '', '/spa?view=2')</script></body></html>";
         server.ServeHtml("/spa", page);
         server.ServeHtml("/spa?view=2", page);
         return QStringList{server.Url("/spa"), server.Url("/spa?view=2")};
     },
     Same, "single page"},
    {"AttachmentDownload",
     AfterEarlierPage("/file.txt",
                      Answer(200, "text/plain", "file contents",
                             "Content-Disposition: attachment; filename=\"file.txt\"\r\n")),
     OwnPage, NotAPage},
    {"OctetStream",
     AfterEarlierPage("/data.bin", Answer(200, "application/octet-stream", "\x01\x02")), OwnPage,
     NotAPage},
    {"Zip", AfterEarlierPage("/archive.zip", Answer(200, "application/zip", "PK\x05\x06")), OwnPage,
     NotAPage},
    {"Pdf", AfterEarlierPage("/paper.pdf", Answer(200, "application/pdf", "%PDF-1.4\n%%EOF\n")),
     OwnPage, NotAPage},
    {"NoContent", AfterEarlierPage("/empty", Answer(204, "text/html", "")), OwnPage, NotAPage},
    {"ResetContent", AfterEarlierPage("/reset", Answer(205, "text/html", "")), OwnPage, NotAPage},
    {"MailAddress", AfterEarlierPage(QStringLiteral("mailto:someone@example.com")), OwnPage,
     NotAPage},
    {"UnknownScheme", AfterEarlierPage(QStringLiteral("sayfoto-unknown:thing")), OwnPage, NotAPage},
    {"FirstAddressADownload",
     [](TestHttpServer& server) {
         server.Serve("/first.zip", Answer(200, "application/zip", "PK\x05\x06"));
         return QStringList{server.Url("/first.zip")};
     },
     OwnPage, NotAPage},
    {"BodyThatNeverEnds",
     [](TestHttpServer& server) {
         server.Serve("/endless", Unending("text/html", "<html><body>endless body"));
         return QStringList{server.Url("/endless")};
     },
     Same, "endless body", TestPageTimeLimitMs, 0, 0, TestPageTimeLimitMs + 1500 + Margin},
    {"ImageThatNeverEnds",
     [](TestHttpServer& server) {
         server.ServeHtml("/endless-image",
                          "<html><body>image page<img src='/endless.svg'></body></html>");
         server.Serve("/endless.svg", Unending("image/svg+xml", "<svg"));
         return QStringList{server.Url("/endless-image")};
     },
     Same, "image page", TestPageTimeLimitMs, 0, 0, TestPageTimeLimitMs + 1500 + Margin},
    {"ServerThatNeverAnswers",
     [](TestHttpServer& server) {
         TestHttpServer::Route silent;
         silent.answering = TestHttpServer::Answering::Never;
         server.Serve("/silent", silent);
         return QStringList{EarlierPage(server), server.Url("/silent")};
     },
     OwnPage, Unreachable, TestPageTimeLimitMs, 0, 0, TestPageTimeLimitMs + 2000 + Margin},
    {"PageThatReloadsItself",
     [](TestHttpServer& server) {
         server.ServeHtml("/again", "<html><body onload='setTimeout(() => location.reload(), 100)'>"
                                    "again and again</body></html>");
         return QStringList{server.Url("/again")};
     },
     Same, "again and again"},
    {"ScriptThatNeverYields",
     [](TestHttpServer& server) {
         server.ServeHtml("/hang", HangingPage(0));
         return QStringList{server.Url("/hang")};
     },
     OwnPage, NoAnswer, 0, 0, 0, 2 * HangFoundMs + Margin},
    {"ScriptThatHangsAfterLoad",
     [](TestHttpServer& server) {
         server.ServeHtml("/hang-later", HangingPage(200));
         return QStringList{server.Url("/hang-later")};
     },
     OwnPage, NoAnswer, 0, 0, 0, 2 * HangFoundMs + Margin},
    {"SameSiteAfterAScriptThatNeverYields", SameSiteAfterHang(0), Same, "after the hang"},
    {"SameSiteAfterAScriptThatHangsLater", SameSiteAfterHang(200), Same, "after the hang"},
    {"LoginRequired",
     [](TestHttpServer& server) {
         server.Serve("/private",
                      Answer(401, "text/html", "<html><body>the server's own refusal</body></html>",
                             "WWW-Authenticate: Basic realm=\"test\"\r\n"));
         return QStringList{server.Url("/private")};
     },
     Same, "the server's own refusal"},
    // The document shown is the engine's word, whatever the addresses say.
    {"RedirectToThePageShown",
     [](TestHttpServer& server) {
         server.ServeHtml("/e.html", "<html><body>the e page</body></html>");
         server.Serve("/r302", Answer(302, "text/html", "", Redirect("/e.html")));
         return QStringList{server.Url("/e.html"), server.Url("/r302")};
     },
     [](TestHttpServer& server, const QString&) { return server.Url("/e.html"); }, "the e page"},
    {"SiteGivenWithAndWithoutItsSlash",
     [](TestHttpServer& server) {
         server.ServeHtml("/site/", "<html><body>the site</body></html>");
         server.Serve("/site", Answer(301, "text/html", "", Redirect("/site/")));
         return QStringList{server.Url("/site/"), server.Url("/site")};
     },
     [](TestHttpServer& server, const QString&) { return server.Url("/site/"); }, "the site"},
    {"FragmentOfTheSiteRoot",
     [](TestHttpServer& server) {
         server.ServeHtml("/", LongPage);
         return QStringList{server.Url(""), server.Url("#bolum")};
     },
     [](TestHttpServer& server, const QString&) { return server.Url("/#bolum"); }, "bolum"},
    {"PageMovingItselfToTheBlankPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/to-blank", "<html><body>moving<script>"
                                       "location.replace('about:blank')</script></body></html>");
         return QStringList{server.Url("/to-blank")};
     },
     [](TestHttpServer&, const QString&) { return QStringLiteral("data:text/html,"); }, ""},
    {"PageRefreshingToTheBlankPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/refresh-blank", "<html><head><meta http-equiv='refresh' "
                                            "content='0; url=about:blank'></head></html>");
         return QStringList{server.Url("/refresh-blank")};
     },
     [](TestHttpServer&, const QString&) { return QStringLiteral("data:text/html,"); }, ""},
    {"DownloadAfterAPageChangingItsFragment",
     [](TestHttpServer& server) {
         server.Serve("/get.zip", Answer(200, "application/zip", "PK\x05\x06"));
         return AfterPage("/changing", ChangingFragment, "/get.zip")(server);
     },
     OwnPage, NotAPage},
    {"NoContentAfterAPageChangingItsFragment",
     [](TestHttpServer& server) {
         server.Serve("/nothing", Answer(204, "text/html", ""));
         return AfterPage("/changing", ChangingFragment, "/nothing")(server);
     },
     OwnPage, NotAPage},
    // A renderer held by the page being left is ended and the page loaded again.
    {"SameSiteAfterAHangInPagehide",
     [](TestHttpServer& server) {
         server.ServeHtml("/next", "<html><body>the next page</body></html>");
         return AfterPage("/leave", HangingWhenLeft("pagehide"), "/next")(server);
     },
     Same, "the next page", 0, 0, 0, HangFoundMs + Margin},
    {"SameSiteAfterAHangInBeforeunload",
     [](TestHttpServer& server) {
         server.ServeHtml("/next", "<html><body>the next page</body></html>");
         return AfterPage("/leave", HangingWhenLeft("beforeunload"), "/next")(server);
     },
     Same, "the next page", 0, 0, 0, HangFoundMs + Margin},
    // Pages drawn by script after loading are taken once drawn.
    {"DrawnAfterLoad300ms", DrawnAfterLoad(300), Same, "the drawn results", 300},
    {"DrawnAfterLoad800ms", DrawnAfterLoad(800), Same, "the drawn results", 800},
    // A slow server's data is what the page shows: it is waited for.
    {"DrawnAfterLoad1500ms", DrawnAfterLoad(1500), Same, "the drawn results", 1500},
    {"DrawnAfterLoad3000ms", DrawnAfterLoad(3000), Same, "the drawn results", 3000},
    {"DrawnByXmlHttpRequestAfter2500ms",
     Living("<div id=result>Yükleniyor...</div>",
            "const request = new XMLHttpRequest(); request.open('GET', '/slow.json');"
            "request.onload = () => { result.textContent = 'loaded ' + request.responseText; };"
            "request.send()",
            [](TestHttpServer& server) {
                TestHttpServer::Route slow = Answer(200, "application/json", "42");
                slow.delayMs = 2500;
                server.Serve("/slow.json", slow);
            }),
     Same, "loaded 42", 2500},
    // Data held longer than a page waits for it is the page's own life (a
    // long poll): the page is taken as it stands, once.
    {"DataHeldOpenLongerThanTheWait", DrawnAfterLoad(6000), Same, "Searching", 0,
     PatternAfterLoadMs + DataWaitMs, 0, DataWaitMs + PatternAfterLoadMs + Margin},
    // A page that keeps moving and asks for nothing more is taken soon,
    // without waiting for a moment of stillness that never comes.
    {"PageThatNeverStopsMoving",
     [](TestHttpServer& server) {
         server.ServeHtml("/moving", "<html><body>moving<div id=t></div><script>let n = 0;"
                                     "setInterval(() => { t.textContent = n++; }, 100)"
                                     "</script></body></html>");
         return QStringList{server.Url("/moving")};
     },
     Same, "moving", 0, MovingAfterLoadMs},
    // Moving pages whose first picture is final: a carousel sliding to its
    // next slide every 800 ms (0.6 s of it sliding), a frame of another origin
    // swapping its picture every second beside a ticker.
    {"Carousel",
     [](TestHttpServer& server) {
         server.ServeHtml(
             "/carousel",
             "<html><body><style>#c { position:relative; height:300px; overflow:hidden }"
             ".s { position:absolute; inset:0; transition:transform 0.6s }</style><div id=c>"
             "<div class=s style='background:#c00'>slide one</div>"
             "<div class=s style='background:#00c;transform:translateX(100%)'>slide two</div>"
             "</div><script>let at = 0; addEventListener('load', () => setInterval(() => {"
             "const slides = document.querySelectorAll('.s'); at = 1 - at;"
             "slides[at].style.transform = 'translateX(0)';"
             "slides[1 - at].style.transform = 'translateX(-100%)';"
             "setTimeout(() => { slides[1 - at].style.transition = 'none';"
             "slides[1 - at].style.transform = 'translateX(100%)';"
             "requestAnimationFrame(() => { slides[1 - at].style.transition = ''; }); }, 650);"
             "}, 800))</script></body></html>");
         return QStringList{server.Url("/carousel")};
     },
     Same, "slide one", 0, MovingAfterLoadMs},
    {"FrameSwappingItsPicture",
     [](TestHttpServer& server) {
         for (int i = 0; i < 20; ++i) {
             server.Serve(
                 QStringLiteral("/ad%1.svg").arg(i),
                 Answer(200, "image/svg+xml",
                        "<svg xmlns='http://www.w3.org/2000/svg' width='300' "
                        "height='100'><rect width='300' height='100' fill='#fc0'/></svg>"));
         }
         server.ServeHtml("/ad",
                          "<html><body><img id=ad src='/ad0.svg'><script>let n = 0;"
                          "setInterval(() => { ad.src = '/ad' + (++n % 20) + '.svg'; }, 1000)"
                          "</script></body></html>");
         server.ServeHtml("/news", "<html><body>the news<iframe src='http://localhost:" +
                                       QByteArray::number(server.Port()) +
                                       "/ad' width=320 height=120></iframe>"
                                       "<p id=ticker style='font-size:12px'>0</p><script>let t = 0;"
                                       "setInterval(() => { ticker.textContent = ++t; }, 400)"
                                       "</script></body></html>");
         return QStringList{server.Url("/news")};
     },
     Same, "the news", 0, MovingAfterLoadMs},
    // An application loading itself behind a moving loading screen for
    // longer than the settle limit is still loading.
    {"LoadingScreen", LoadingScreen(10, 900), Same, "the application", 9000, 0,
     LongTestPageTimeLimitMs, 9000 + PatternAfterLoadMs + Margin},
    // A page built from a socket's messages: the socket is waited for as
    // data, and a page still blank while its socket is open is not yet built.
    {"BuiltOverASocket", BuiltOverASocket(Panels(1200)), Same, "panel 3", 1500,
     1500 + PatternAfterLoadMs},
    // Blank after the socket's first message, then drawn over it well after
    // the page would otherwise have been taken.
    {"BlankWhileItsSocketIsOpen",
     BuiltOverASocket(QList<TestHttpServer::Message>{{100, "hello"}} + Panels(900)), Same,
     "panel 3", 1000, 1000 + PatternAfterLoadMs},
    {"StaticPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/static", "<html><body style='background:#0ff'>still<img "
                                     "src='/dot.svg'></body></html>");
         server.Serve("/dot.svg",
                      Answer(200, "image/svg+xml",
                             "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>"));
         return QStringList{server.Url("/static")};
     },
     Same, "still", 0, 600},
    // A page's own life never holds it: connections it keeps open, polls that
    // change nothing, endless animations, small steady changes.
    {"EventStream",
     Living("", "new EventSource('/events')",
            [](TestHttpServer& server) {
                server.Serve("/events", Unending("text/event-stream", "data: hello\n\n"));
            }),
     Same, "own life", 0, PatternAfterLoadMs},
    {"LongPoll",
     Living("", "const poll = () => fetch('/poll').then(poll, poll); poll()",
            [](TestHttpServer& server) { NeverAnswered(server, "/poll"); }),
     Same, "own life", 0, PatternAfterLoadMs + DataWaitMs, 0,
     DataWaitMs + PatternAfterLoadMs + Margin},
    {"Spinner",
     Living("<style>@keyframes turn { to { transform: rotate(360deg) } }</style>"
            "<div style='position:fixed;right:4px;bottom:4px;width:16px;height:16px;"
            "border:3px solid #08f;border-top-color:transparent;border-radius:50%;"
            "animation:turn 0.8s linear infinite'></div>",
            ""),
     Same, "own life", 0, PatternAfterLoadMs},
    {"ColouredByAWorkerAfterItsFetch",
     Living("<div id=result></div>",
            "const worker = new Worker('/worker.js');"
            "worker.onmessage = e => { document.body.style.background = e.data;"
            "result.textContent = 'coloured ' + e.data; }",
            [](TestHttpServer& server) {
                server.Serve(
                    "/worker.js",
                    Answer(200, "text/javascript",
                           "fetch('/colour').then(r => r.text()).then(c => postMessage(c))"));
                TestHttpServer::Route colour = Answer(200, "text/plain", "#0f0");
                colour.delayMs = 600;
                server.Serve("/colour", colour);
            }),
     Same, "coloured #0f0", 600, PatternAfterLoadMs + DataWaitMs, 0,
     DataWaitMs + PatternAfterLoadMs + Margin},
    // A worker made from the page's own script (no request) that is slow to
    // start and slow to answer, and whose answer the page shows: nothing
    // changes and nothing is asked for while it works. One that never answers
    // holds the page no longer than data it asked for.
    {"ShowsAWorkersAnswer",
     Living("<div id=result>waiting</div>",
            "const source = 'const busy = ms => { const end = Date.now() + ms;"
            "while (Date.now() < end) {} }; busy(600); postMessage(\"ready\");"
            "onmessage = () => { busy(700); postMessage(\"worked out\"); }';"
            "const worker = new Worker(URL.createObjectURL(new Blob([source])));"
            "worker.onmessage = e => { if (e.data === 'ready') worker.postMessage('go');"
            "else result.textContent = e.data; }"),
     Same, "worked out", 1300, PatternAfterLoadMs + 1300},
    {"WorkerThatNeverAnswers",
     Living("", "new Worker(URL.createObjectURL(new Blob(['onmessage = () => {}'])))"
                ".postMessage('noted')"),
     Same, "own life", 0, PatternAfterLoadMs + DataWaitMs, 0,
     DataWaitMs + PatternAfterLoadMs + Margin},
    {"Ticker",
     Living("<span id=ticker style='font-size:12px'>0</span>",
            "let n = 0; setInterval(() => { ticker.textContent = ++n; }, 250)"),
     Same, "own life", 0, PatternAfterLoadMs},
    {"PollThatChangesNothing",
     Living("", "setInterval(() => fetch('/status.json').then(r => r.json()), 300)",
            [](TestHttpServer& server) {
                server.Serve("/status.json", Answer(200, "application/json", "{}"));
            }),
     Same, "own life", 0, PatternAfterLoadMs},
    // Answers never read are never recorded as ended: the polls of the first
    // moments hold the page for the data wait at most, the later ones not at
    // all.
    {"PollNeverRead",
     Living("", "setInterval(() => fetch('/status.json'), 300)",
            [](TestHttpServer& server) {
                server.Serve("/status.json", Answer(200, "application/json", "{}"));
            }),
     Same, "own life", 0, PatternAfterLoadMs + DataWaitMs, 0,
     DataWaitMs + PatternAfterLoadMs + Margin},
    {"CrossOriginFrameWithALongPoll",
     [](TestHttpServer& server) {
         NeverAnswered(server, "/poll");
         server.ServeHtml("/frame", "<html><body>frame<script>"
                                    "const poll = () => fetch('/poll').then(poll, poll); poll()"
                                    "</script></body></html>");
         server.ServeHtml("/framed", "<html><body>framed<iframe src='http://localhost:" +
                                         QByteArray::number(server.Port()) +
                                         "/frame'></iframe></body></html>");
         return QStringList{server.Url("/framed")};
     },
     Same, "framed", 0, PatternAfterLoadMs},
    // Requests followed one by one: of two calls to one address, the page
    // waits for the second, which comes later.
    {"TwoCallsToOneAddress",
     Living("<div id=result>waiting</div>",
            "let answers = 0; const call = () => fetch('/pair').then(r => r.text()).then(() => {"
            "if (++answers == 2) result.textContent = 'both answered'; });"
            "call(); setTimeout(call, 700)",
            [](TestHttpServer& server) {
                TestHttpServer::Route pair = Answer(200, "text/plain", "one");
                pair.delayMs = 800;
                server.Serve("/pair", pair);
            }),
     Same, "both answered", 1500, PatternAfterLoadMs + 1500},
    {"AbortedFetch",
     Living("",
            "const stop = new AbortController();"
            "fetch('/never', { signal: stop.signal }).catch(() => {});"
            "setTimeout(() => stop.abort(), 100)",
            [](TestHttpServer& server) { NeverAnswered(server, "/never"); }),
     Same, "own life", 0, PatternAfterLoadMs},
    {"FrameRequestAfterTheLoad",
     [](TestHttpServer& server) {
         server.Serve("/data.json", Answer(200, "application/json", "{}"));
         server.ServeHtml("/frame", "<html><body><script>addEventListener('load', () => "
                                    "setTimeout(() => fetch('/data.json').then(r => r.json()), 50))"
                                    "</script></body></html>");
         server.ServeHtml("/framed",
                          "<html><body>framed<iframe src='/frame'></iframe></body></html>");
         return QStringList{server.Url("/framed")};
     },
     Same, "framed", 0, PatternAfterLoadMs},
    // The page before polls while the next one loads: its requests are not
    // the next page's.
    {"PreviousPagePollingWhileTheNextLoads",
     [](TestHttpServer& server) {
         NeverAnswered(server, "/poll");
         server.ServeHtml("/next", "<html><body>the next page</body></html>", 300);
         return AfterPage("/polling",
                          "<html><body>polling<script>"
                          "setInterval(() => fetch('/poll'), 20)</script></body></html>",
                          "/next")(server);
     },
     Same, "the next page", 0, PatternAfterLoadMs},
    // A page never moves the view back to the page before it.
    {"HistoryBack",
     [](TestHttpServer& server) {
         server.ServeHtml("/back", "<html><body>went back?<script>"
                                   "addEventListener('load', () => history.back())"
                                   "</script></body></html>");
         return QStringList{EarlierPage(server), server.Url("/back")};
     },
     Same, "went back?"},
    // Found by its silence, not by the page's time limit of a minute.
    {"RedirectIntoAHang",
     [](TestHttpServer& server) {
         server.ServeHtml("/hang", HangingPage(0));
         server.ServeHtml("/to-hang", "<html><body>moving<script>"
                                      "setTimeout(() => { location.href = '/hang'; }, 100)"
                                      "</script></body></html>");
         return QStringList{server.Url("/to-hang")};
     },
     OwnPage, NoAnswer, 0, 0, 60000, 2 * HangFoundMs + Margin},
    // A page that moves itself on, by a script or a refresh, is taken as the
    // page it moves to, with the data that page asks for as it loads.
    {"MovesItselfOnIntoAPageDrawnFromData",
     [](TestHttpServer& server) {
         server.ServeHtml("/hop", "<html><body>moving on<script>addEventListener('load', () => "
                                  "setTimeout(() => location.replace('/hop-target'), 300))"
                                  "</script></body></html>");
         HopTarget(server);
         return QStringList{server.Url("/hop")};
     },
     HopTargetOf, "the drawn results", 300 + 800 + 2500, 0, 0, 300 + 800 + 2500 + 3000 + Margin},
    {"RefreshToAnotherPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/refresh", "<html><head><meta http-equiv=refresh "
                                      "content='1;url=/hop-target'></head><body>moving on"
                                      "</body></html>");
         HopTarget(server);
         return QStringList{server.Url("/refresh")};
     },
     HopTargetOf, "the drawn results", 1000 + 800 + 2500, 0, 0, 1000 + 800 + 2500 + 3000 + Margin},
    // A refresh of the page itself, or one due much later, is not waited for.
    {"RefreshOfItself",
     [](TestHttpServer& server) {
         server.ServeHtml("/again", "<html><head><meta http-equiv=refresh content='3'></head>"
                                    "<body>refreshing</body></html>");
         return QStringList{server.Url("/again")};
     },
     Same, "refreshing", 0, PatternAfterLoadMs},
    {"RefreshMuchLater",
     [](TestHttpServer& server) {
         server.ServeHtml("/later", "<html><head><meta http-equiv=refresh "
                                    "content='300;url=/elsewhere'></head><body>for now</body></html>");
         return QStringList{server.Url("/later")};
     },
     Same, "for now", 0, PatternAfterLoadMs},
    // Connections opened as the page is parsed cost no more than those opened
    // once it has loaded.
    {"EventStreamOpenedAsThePageIsParsed",
     [](TestHttpServer& server) {
         server.Serve("/events", Unending("text/event-stream", "data: hello\n\n"));
         server.ServeHtml("/parsed", "<html><body>own life<script>new EventSource('/events')"
                                     "</script></body></html>");
         return QStringList{server.Url("/parsed")};
     },
     Same, "own life", 0, PatternAfterLoadMs},
    {"SocketToAClosedPortOpenedAsThePageIsParsed",
     [](TestHttpServer& server) {
         const QString refused = RefusedAddress().replace("http:", "ws:");
         server.ServeHtml("/parsed", "<html><body>own life<script>new WebSocket('" +
                                         refused.toUtf8() + "')</script></body></html>");
         return QStringList{server.Url("/parsed")};
     },
     Same, "own life", 0, PatternAfterLoadMs},
    // A chart drawn into a canvas with an animation after the load, easing out
    // as chart libraries do: taken once drawn in full, its last frames
    // changing only a few pixels each. A canvas redrawn every frame for ever,
    // as a 3-D scene is, is taken as a page that never stops moving.
    {"ChartDrawnInWithAnAnimation",
     Living("<canvas id=chart width=600 height=300></canvas>",
            "const c = chart.getContext('2d'); let start = null;"
            "const frame = now => { if (start === null) start = now; const t = Math.min(1, (now - start) / 1200);"
            "const height = 280 * (1 - Math.pow(1 - t, 4)); c.clearRect(0, 0, 600, 300);"
            "c.fillStyle = '#36a'; c.fillRect(100, 300 - height, 400, height);"
            "if (t < 1) requestAnimationFrame(frame); }; requestAnimationFrame(frame)"),
     Same, "own life", 1200, 1200 + PatternAfterLoadMs},
    {"CanvasRedrawnEveryFrame",
     Living("<canvas id=scene width=600 height=300></canvas>",
            "const c = scene.getContext('2d'); const frame = now => {"
            "c.fillStyle = `hsl(${now % 360}, 60%, 50%)`; c.fillRect(0, 0, 600, 300);"
            "requestAnimationFrame(frame); }; requestAnimationFrame(frame)"),
     Same, "own life", 0, MovingAfterLoadMs},
    // Drawn in two steps with a long piece of script work between them, as
    // a diagram is laid out: the question that waited behind the work does
    // not find the first step still.
    {"DrawnInTwoStepsWithWorkBetween",
     Living("<div id=result style='height:300px;background:#ccc'>first step</div>",
            "setTimeout(() => { result.style.background = '#c8c'; }, 100);"
            "setTimeout(() => { const end = Date.now() + 900; while (Date.now() < end) {}"
            "setTimeout(() => { result.textContent = 'laid out'; }, 250); }, 150)"),
     Same, "laid out", 1300, 1300 + PatternAfterLoadMs},
    // Busy for longer than one question's limit once: slow to answer one
    // question, not hung.
    {"BusyForAMoment",
     Living("<div id=result>busy</div>",
            "setTimeout(() => { const end = Date.now() + 2200; while (Date.now() < end) {}"
            "result.textContent = 'answered again'; }, 50)"),
     Same, "answered again", 2200, 2200 + PatternAfterLoadMs},
};

class BrowserLoad : public ::testing::TestWithParam<LoadCase> {
protected:
    void SetUp() override {
        clock.start();
        browser.SetPageTimeLimit(TestPageTimeLimitMs);
        browser.SetRendererAnswerLimit(TestAnswerLimitMs);
        browser.resize(640, 480);
        browser.show();
        QObject::connect(browser.View().page(), &QWebEnginePage::loadFinished,
                         [this] { loadEndedMs = clock.elapsed(); });
        browser.OnProgressChange = [this](int progress, int progressMax) {
            events.push_back({progress, progressMax, browser.ReadyState(), browser.LocationURL(),
                              clock.elapsed()});
        };
    }

    int FinishedEvents() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.progress == 0 && e.progressMax == 0;
        }));
    }

    // Waits until `count` loads have finished, then a little longer so that a
    // stray extra event would be seen.
    void WaitForFinishedLoads(int count) {
        ASSERT_TRUE(WaitUntil([&] { return FinishedEvents() >= count; }, FinishDeadlineMs));
        QTest::qWait(700);
    }

    // The text the page shown displays.
    QString PageText() {
        QString text;
        bool answered = false;
        browser.View().page()->runJavaScript("document.body ? document.body.innerText : ''",
                                             [&](const QVariant& answer) {
                                                 text = answer.toString();
                                                 answered = true;
                                             });
        EXPECT_TRUE(WaitUntil([&] { return answered; }, 5000));
        return text;
    }

    TestHttpServer server;
    TWebBrowser browser;
    std::vector<ProgressEvent> events;
    QElapsedTimer clock;
    qint64 loadEndedMs = 0; // when the engine last said a load ended
};

TEST_P(BrowserLoad, ReportsOneFinishedEventOnceLoadingHasStopped) {
    const LoadCase& load = GetParam();
    QStringList addresses = load.prepare(server);
    const QString address = addresses.takeLast();
    for (const QString& earlier : addresses) {
        browser.Navigate(earlier);
        WaitForFinishedLoads(1);
        events.clear();
    }
    const QString expected = load.expectedLocation(server, address);
    if (load.pageTimeLimitMs != 0) {
        browser.SetPageTimeLimit(load.pageTimeLimitMs);
    }
    clock.start();
    browser.Navigate(address);
    WaitForFinishedLoads(1);

    ASSERT_EQ(FinishedEvents(), 1);
    const ProgressEvent& last = events.back();
    EXPECT_EQ(last.progress, 0);
    EXPECT_EQ(last.progressMax, 0);
    EXPECT_EQ(last.readyState, BrowserControl::ReadyStateComplete);
    if (!expected.isEmpty()) {
        EXPECT_EQ(last.location, expected);
    }
    EXPECT_GE(last.elapsedMs, load.minimumLoadMs);
    if (load.maximumAfterLoadMs != 0) {
        EXPECT_LE(last.elapsedMs - loadEndedMs, load.maximumAfterLoadMs);
    }
    EXPECT_LE(last.elapsedMs, load.maximumMs != 0 ? load.maximumMs : DefaultMaximumMs);
    if (!load.expectedText.isEmpty()) {
        const QString text = PageText();
        EXPECT_TRUE(text.contains(load.expectedText)) << text.toStdString();
    }
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        // Only a finished load reports the complete state.
        EXPECT_NE(events[i].readyState, BrowserControl::ReadyStateComplete) << "event " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, BrowserLoad, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserLoad, SecondNavigateWhileLoadingFinishesOnlyTheSecondPage) {
    server.ServeHtml("/slow", "<html><body>slow</body></html>", 3000);
    server.ServeHtml("/quick", "<html><body>quick</body></html>");
    browser.Navigate(server.Url("/slow"));
    QTest::qWait(300);
    browser.Navigate(server.Url("/quick"));
    WaitForFinishedLoads(1);
    QTest::qWait(3000); // the interrupted page's answer has come and gone

    ASSERT_EQ(FinishedEvents(), 1);
    EXPECT_EQ(events.back().location, server.Url("/quick"));
    EXPECT_EQ(events.back().readyState, BrowserControl::ReadyStateComplete);
}

TEST_F(BrowserLoad, AddressWithoutAPageLoadsAPageThatSaysSo) {
    for (const QString& address : {QStringLiteral("   "), QStringLiteral("javascript:void(0)")}) {
        events.clear();
        browser.Navigate(address);
        ASSERT_TRUE(WaitUntil([&] { return FinishedEvents() == 1; }, FinishDeadlineMs))
            << address.toStdString();
        EXPECT_EQ(browser.ReadyState(), BrowserControl::ReadyStateComplete);
        EXPECT_NE(browser.LocationURL(), "about:blank");
    }
}

} // namespace

TEST_F(BrowserLoad, PageThatMeasuredTheWindowBeforeAResizeIsTakenAtTheNewSize) {
    // The page notes the window's width once, then waits for a script the
    // server holds back; the view is enlarged meanwhile, as a window is when
    // the window manager maximises it.
    server.ServeHtml("/measured", "<html><body><script>document.body.textContent = innerWidth;"
                                  "</script><script src='/held.js'></script></body></html>");
    TestHttpServer::Route held;
    held.contentType = "text/javascript";
    held.delayMs = 1500;
    server.Serve("/held.js", held);
    browser.Navigate(server.Url("/measured"));
    ASSERT_TRUE(WaitUntil([&] { return server.Hits("/held.js") == 1; }, FinishDeadlineMs));
    browser.resize(900, 600);
    WaitForFinishedLoads(1);

    ASSERT_EQ(FinishedEvents(), 1);
    EXPECT_EQ(PageText().toInt(), browser.View().width());
}

// A finished page's picture is read right after a still moment, and read again
// when the page moved in between: a still page stays still; a page whose big
// block changes its colour every 700 ms (a slide coming in) does not, and a
// transition begun meanwhile counts too.
TEST_F(BrowserLoad, AskedAfterItsPictureAPageTellsWhetherItMovedSinceItsStillMoment) {
    const QByteArray block = "<div id=b style='height:300px;background:#c00;"
                             "transition:background 0.5s'></div>";
    server.ServeHtml("/still", "<html><body>still" + block + "</body></html>");
    server.ServeHtml("/slides",
                     "<html><body>slides" + block +
                         "<script>let n = 0; setInterval(() => {"
                         "b.style.transition = 'none';"
                         "b.style.background = ++n % 2 ? '#00c' : '#c00'; }, 700)</script>"
                         "</body></html>");
    server.ServeHtml("/fading",
                     "<html><body>fading" + block +
                         "<script>let n = 0; setInterval(() => {"
                         "b.style.background = ++n % 2 ? '#00c' : '#c00'; }, 1000)</script>"
                         "</body></html>");
    const struct {
        const char* path;
        bool stayedStill;
    } pages[] = {{"/still", true}, {"/slides", false}, {"/fading", false}};
    for (const auto& page : pages) {
        events.clear();
        browser.Navigate(server.Url(page.path));
        WaitForFinishedLoads(1);
        browser.AwaitStillMoment();
        // Each moving page's next change comes within this, wherever in its
        // cycle the still moment was found.
        QTest::qWait(800);
        EXPECT_EQ(browser.StayedStill(), page.stayedStill) << page.path;
    }
}

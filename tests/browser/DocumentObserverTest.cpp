// The program's observer in the page, on fixture pages in the real engine:
// which changes count as a visible change, and which page is blank.
#include "browser/DocumentWatch.h"
#include "browser/RequestFollower.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Long enough for a change made every 100 ms to have been seen many times.
constexpr int WatchedMs = 1500;

// A panel drawn in the shadow root of a custom element, as web components are.
const QByteArray WebComponent =
    "<x-panel></x-panel><script>customElements.define('x-panel', class extends HTMLElement {"
    "constructor() { super(); this.attachShadow({ mode: 'open' }).innerHTML ="
    "\"<div style='height:200px;background:#8c8'>panel</div>\"; } })</script>";

struct ChangeCase {
    const char* name;
    QByteArray body;   // the page's body, shown at once
    QByteArray change; // a script run every 100 ms from the load on
    bool counts;       // whether the change counts as a visible one
};

const ChangeCase ChangeCases[] = {
    {"TitleTicker", "<p>page</p>", "document.title = 'tick ' + Date.now()", false},
    {"DataScriptInTheHead", "<p>page</p>",
     "const s = document.createElement('script'); s.src = 'data:text/javascript,0';"
     "document.head.appendChild(s)",
     false},
    {"HiddenHolderAddedToTheBody", "<p>page</p>",
     "const d = document.createElement('div'); d.style.display = 'none';"
     "d.textContent = 'hidden'; document.body.appendChild(d)",
     false},
    {"ToastOutOfSight", "<p>page</p>",
     "const d = document.createElement('div'); d.textContent = 'toast';"
     "d.style.cssText = 'position:fixed;left:-9999px;top:0;width:300px;height:80px';"
     "document.body.appendChild(d)",
     false},
    {"SmallTicker", "<p>page <span id=t>0</span></p>", "t.textContent = Date.now() % 10", false},
    {"StyleSheetInTheHead", "<p>page</p>",
     "const s = document.createElement('style');"
     "s.textContent = 'body { background: #' + (Date.now() % 2 ? 'f00' : '00f') + ' }';"
     "document.head.appendChild(s)",
     true},
    {"ContentAddedInSight", "<div id=list></div>",
     "const p = document.createElement('p'); p.textContent = 'row ' + Date.now();"
     "p.style.cssText = 'height:60px;background:#8c8'; list.prepend(p)",
     true},
    {"BodyClassChanged", "<style>.dark { background: #000 }</style><p>page</p>",
     "document.body.classList.toggle('dark')", true},
    // Web components: what changes in their shadow roots shows too.
    {"InsideAWebComponent", WebComponent,
     "document.querySelector('x-panel').shadowRoot.firstChild.textContent = 'row ' + Date.now()",
     true},
    {"InsideAShadowRootAttachedLater", "<div id=host></div>",
     "if (!host.shadowRoot) host.attachShadow({ mode: 'open' }).innerHTML ="
     "  \"<p style='height:200px;background:#8c8'>0</p>\";"
     "host.shadowRoot.firstChild.textContent = 'row ' + Date.now()",
     true},
    // Canvases: a script draws into them without changing any node.
    {"ChartDrawnIntoACanvas", "<canvas id=c width=400 height=200></canvas>",
     "const x = c.getContext('2d'); x.fillStyle = Date.now() % 2 ? '#f00' : '#00f';"
     "x.fillRect(0, 0, 400, 200)",
     true},
    {"SmallCanvasDrawnInto", "<p>page</p><canvas id=c width=16 height=16></canvas>",
     "const x = c.getContext('2d'); x.clearRect(0, 0, 16, 16); x.fillRect(0, 0, Date.now() % 16, "
     "4)",
     false},
};

struct BlankCase {
    const char* name;
    QByteArray body;
    bool blank;
};

const BlankCase BlankCases[] = {
    {"Empty", "", true},
    {"TextInAWebComponent", WebComponent, false},
    {"OnlyABackground", "<style>body { background: #eef }</style><div></div>", true},
    {"HiddenText", "<div style='display:none'>hidden</div>", true},
    {"Text", "<p>text</p>", false},
    {"ColouredBox", "<div style='height:40px;background:#0a0'></div>", false},
    {"Picture", "<svg width=40 height=40><rect width=40 height=40 /></svg>", false},
};

class ObservedPage : public ::testing::Test {
protected:
    ObservedPage() : page(std::in_place, &profile), watch(*page, requests, 3000) {
        view.setPage(&*page);
        view.resize(640, 480);
        view.show();
    }

    // Loads a page of `body` running `change` every 100 ms, and reads it
    // once it has been watched for a while.
    DocumentState Watched(const QByteArray& body, const QByteArray& change = {}) {
        const QByteArray script =
            change.isEmpty() ? QByteArray()
                             : "<script>addEventListener('load', () => setInterval(() => {" +
                                   change + "}, 100))</script>";
        server.ServeHtml("/page", "<html><head></head><body>" + body + script + "</body></html>");
        bool loaded = false;
        QObject::connect(&*page, &QWebEnginePage::loadFinished, [&] { loaded = true; });
        page->load(QUrl(server.Url("/page")));
        EXPECT_TRUE(WaitUntil([&] { return loaded; }, 20000));
        QTest::qWait(WatchedMs);
        std::optional<DocumentState> state;
        watch.Read([&](const DocumentReading& reading) { state = reading.state; }, true);
        EXPECT_TRUE(WaitUntil([&] { return state.has_value(); }, 10000));
        return state.value_or(DocumentState{});
    }

    TestHttpServer server;
    QWebEngineProfile profile;
    // Gone before the watch, whose questions it may still answer as it goes.
    std::optional<QWebEnginePage> page;
    RequestFollower requests;
    DocumentWatch watch;
    QWebEngineView view; // the page is laid out in a window of its own size

public:
    ~ObservedPage() override {
        view.setPage(nullptr);
        page.reset();
    }
};

class VisibleChange : public ObservedPage, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(VisibleChange, CountsOnlyWhatShowsInTheWindow) {
    const DocumentState state = Watched(GetParam().body, GetParam().change);
    ASSERT_TRUE(state.quietMs);
    // Counted, a change every 100 ms leaves the page never quiet for long;
    // not counted, the page has been quiet since it was drawn.
    if (GetParam().counts) {
        EXPECT_LT(*state.quietMs, 500);
    } else {
        EXPECT_GT(*state.quietMs, 800);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, VisibleChange, ::testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Blank : public ObservedPage, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(Blank, IsOnlyAPageShowingNothingButItsBackground) {
    EXPECT_EQ(Watched(GetParam().body).blank, GetParam().blank);
}

INSTANTIATE_TEST_SUITE_P(Pages, Blank, ::testing::ValuesIn(BlankCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the page's own scripts may ask of the classes Sayfoto follows, as bot
// checks do: each stays as the engine has it.
const char* const PageWorldExpressions[] = {
    "typeof WebSocket === 'function' && WebSocket.name === 'WebSocket'",
    "WebSocket.length === 1 && EventSource.length === 1",
    "WebSocket.prototype.constructor === WebSocket",
    "EventSource.prototype.constructor === EventSource",
    "String(WebSocket) === 'function WebSocket() { [native code] }'",
    "Function.prototype.toString.call(EventSource) ==="
    "  'function EventSource() { [native code] }'",
    "String(Function.prototype.toString) === 'function toString() { [native code] }' &&"
    "  Function.prototype.toString.name === 'toString'",
    "String(CanvasRenderingContext2D.prototype.fillRect) === 'function fillRect() { [native code] }'",
    // A frame's own classes are the engine's, untouched.
    "(() => { const own = document.body.appendChild(document.createElement('iframe'))"
    "  .contentWindow; return Object.getOwnPropertyNames(WebSocket).join() ==="
    "    Object.getOwnPropertyNames(own.WebSocket).join() &&"
    "    Object.getOwnPropertyNames(WebSocket.prototype).join() ==="
    "    Object.getOwnPropertyNames(own.WebSocket.prototype).join(); })()",
    "(() => { const s = new WebSocket('ws://127.0.0.1:9/'); s.close();"
    "  return s instanceof WebSocket && s.constructor === WebSocket &&"
    "    Object.getPrototypeOf(s) === WebSocket.prototype; })()",
    "(() => { class Mine extends WebSocket {} const s = new Mine('ws://127.0.0.1:9/'); s.close();"
    "  return s instanceof Mine && s instanceof WebSocket; })()",
    "Worker.name === 'Worker' && Worker.length === 1 && Worker.prototype.constructor === Worker",
    "(() => { const post = Worker.prototype.postMessage;"
    "  return post.name === 'postMessage' && post.length === 1 &&"
    "    String(post).includes('[native code]'); })()",
    "Element.prototype.attachShadow.name === 'attachShadow' &&"
    "  String(Element.prototype.attachShadow).includes('[native code]')",
    // Drawing still draws, and its methods keep their names and lengths; a
    // call on something that is no context still throws.
    "(() => { const fill = CanvasRenderingContext2D.prototype.fillRect;"
    "  return fill.name === 'fillRect' && fill.length === 4 &&"
    "    String(fill).includes('[native code]') &&"
    "    Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, 'fillRect')"
    "      .enumerable; })()",
    "(() => { const canvas = document.body.appendChild(document.createElement('canvas'));"
    "  const c = canvas.getContext('2d'); c.fillStyle = '#0f0'; c.fillRect(0, 0, 4, 4);"
    "  const green = c.getImageData(1, 1, 1, 1).data[1] === 255; canvas.remove();"
    "  try { c.fillRect.call({}, 0, 0, 1, 1); return false; } catch (e) {"
    "    return green && e instanceof TypeError; } })()",
};

TEST_F(ObservedPage, ClassesThePageUsesAnswerAsTheEnginesOwn) {
    Watched("<p>page</p>");
    for (const char* expression : PageWorldExpressions) {
        std::optional<QVariant> answer;
        page->runJavaScript(QString::fromUtf8(expression),
                            [&](const QVariant& value) { answer = value; });
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }, 5000)) << expression;
        EXPECT_EQ(*answer, QVariant(true)) << expression;
    }
}

} // namespace

#include "browser/DocumentWatch.h"

#include "browser/EngineSetup.h"
#include "browser/RequestFollower.h"

#include <QDateTime>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Installed before the page's own scripts run, in the program's script world.
// A change counts once the parts of the window changed within the last half
// second add up to a visible share of it: a ticker or a clock does not show
// at thumbnail size, new content does. Changes in the head (style sheets)
// count whole, as does the arrival of anything the page is drawn from; data a
// script asked for counts only through what the script does with it.
const QString Observer = QStringLiteral(R"js(
(() => {
  // In a frame of the page's own origin, the frame's finished requests go to
  // the page's watch; a frame of another origin cannot reach it.
  if (window.top !== window) {
    let top = null;
    try { top = window.top.sayfotoWatch; } catch (e) {}
    if (top) {
      new PerformanceObserver(list => {
        for (const entry of list.getEntries()) top.finished.push(entry.name);
      }).observe({ type: 'resource', buffered: true });
    }
    return;
  }
  if (window.sayfotoWatch) return;
  const watch = { stamp: Math.random(), ownNavigations: 0, lastChange: performance.now(),
                  finished: [], framesDrawn: false, createdFor: [innerWidth, innerHeight],
                  createdAt: performance.now(), recent: [], streams: [] };
  window.sayfotoWatch = watch;
  const VisibleShare = 0.01, WindowMs = 500, MostMeasured = 32;
  const changed = () => { watch.lastChange = performance.now(); };
  const visibleArea = element => {
    const r = element.getBoundingClientRect();
    const w = Math.min(r.right, innerWidth) - Math.max(r.left, 0);
    const h = Math.min(r.bottom, innerHeight) - Math.max(r.top, 0);
    return w > 0 && h > 0 ? w * h : 0;
  };
  // An element hidden by the change leaves at most its parent's area changed.
  const changedArea = element => visibleArea(element) ||
      (element.parentElement ? visibleArea(element.parentElement) : 0);
  new MutationObserver(records => {
    const elements = new Set();
    for (const record of records) {
      const node = record.target;
      const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
      if (!element || !document.body || !document.body.contains(element)) { changed(); return; }
      elements.add(element);
    }
    if (elements.size > MostMeasured) { changed(); return; }
    let area = 0;
    for (const element of elements) area += changedArea(element);
    const now = performance.now();
    watch.recent = watch.recent.filter(c => now - c.at < WindowMs);
    watch.recent.push({ at: now, area });
    const total = watch.recent.reduce((sum, c) => sum + c.area, 0);
    if (total >= VisibleShare * innerWidth * innerHeight) changed();
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  const dataKinds = new Set(['fetch', 'xmlhttprequest', 'beacon', 'other']);
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) {
      watch.finished.push(entry.name);
      if (!dataKinds.has(entry.initiatorType)) changed();
    }
  }).observe({ type: 'resource', buffered: true });
  document.addEventListener('sayfoto-event-stream', event => {
    if (typeof event.detail === 'string') watch.streams.push(event.detail);
  }, true);
  // The program's navigations count as the user's; the page's own as not.
  if (window.navigation) {
    navigation.addEventListener('navigate', event => {
      if (event.userInitiated) watch.ownNavigations++;
    });
  }
})();
)js");

// An event stream (server-sent events) is a request like a data request to
// the engine, and never ends: a page draws from it for its whole life, and it
// never holds the page. Only the page's own script world sees a stream
// opened: there, the opening is told to the program's world by a DOM event,
// which every world sees. The stream itself is left as it is.
const QString StreamNotes = QStringLiteral(R"js(
(() => {
  const Source = window.EventSource;
  if (typeof Source !== 'function') return;
  window.EventSource = new Proxy(Source, {
    construct(target, args, newTarget) {
      const source = Reflect.construct(target, args, newTarget);
      document.dispatchEvent(new CustomEvent('sayfoto-event-stream', { detail: source.url }));
      return source;
    }
  });
})();
)js");

// The first value tells an answer from none (a renderer that goes away
// answers nothing); the observer's values follow where it runs. The records
// of finished requests are read from where the last reading of the same
// document left off (STAMP, SINCE); nothing in the page changes by reading.
const QString Reading = QStringLiteral(R"js(
(() => {
  const drawn = window.sayfotoFramesDrawn === true;
  const watch = window.sayfotoWatch;
  if (!watch) return [true, drawn, innerWidth, innerHeight];
  const animating = document.getAnimations().some(a => a.playState === 'running' &&
      a.effect && isFinite(a.effect.getComputedTiming().endTime));
  const since = watch.stamp === STAMP ? SINCE : 0;
  return [true, drawn, innerWidth, innerHeight, watch.stamp, watch.ownNavigations,
          performance.now() - watch.lastChange, watch.finished.slice(since), animating,
          watch.createdFor, performance.now() - watch.createdAt, since, watch.streams];
})()
)js");

// The second animation frame comes once the first has been produced.
const QString FramesMark = QStringLiteral(R"js(
window.sayfotoFramesDrawn = false;
requestAnimationFrame(() => requestAnimationFrame(() => { window.sayfotoFramesDrawn = true; }));
)js");

// What the reading returned, beyond the state: the document's request records.
struct RequestRecords {
    QStringList finished;
    int since = 0;
    qint64 ageMs = 0;    // how long before the reading the document was created
    QStringList streams; // addresses of the document's event streams
};

std::optional<DocumentState> StateFrom(const QVariant& answer, RequestRecords& records) {
    const QVariantList values = answer.toList();
    if (values.size() < 4 || !values.front().toBool()) {
        return std::nullopt;
    }
    DocumentState state;
    state.framesDrawn = values[1].toBool();
    state.viewport = QSize(values[2].toInt(), values[3].toInt());
    if (values.size() >= 12) {
        state.stamp = values[4].toDouble();
        state.ownNavigations = values[5].toInt();
        state.quietMs = values[6].toDouble();
        records.finished = values[7].toStringList();
        state.animating = values[8].toBool();
        if (const QVariantList createdFor = values[9].toList(); createdFor.size() == 2) {
            state.createdFor = QSize(createdFor[0].toInt(), createdFor[1].toInt());
        }
        records.ageMs = static_cast<qint64>(values[10].toDouble());
        records.since = values[11].toInt();
        if (values.size() >= 13) {
            records.streams = values[12].toStringList();
        }
    }
    return state;
}

// Runs `source` in every new document of the page (and of its frames where
// asked), before the page's own scripts.
void InsertScript(QWebEnginePage& page, const QString& name, const QString& source, quint32 world,
                  bool inFrames) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(inFrames);
    page.scripts().insert(script);
}

} // namespace

DocumentWatch::DocumentWatch(QWebEnginePage& page, RequestFollower& requests, int answerLimitMs)
    : page_(page), requests_(requests) {
    InsertScript(page_, QStringLiteral("sayfoto-document-watch"), Observer,
                 QWebEngineScript::ApplicationWorld, true);
    InsertScript(page_, QStringLiteral("sayfoto-event-streams"), StreamNotes,
                 QWebEngineScript::MainWorld, false);

    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(answerLimitMs);
    connect(&answerLimit_, &QTimer::timeout, this, &DocumentWatch::NoAnswerInTime);
}

void DocumentWatch::Read(std::function<void(const DocumentReading&)> done) {
    latestRead_.Renew();
    done_ = std::move(done);
    Ask();
}

void DocumentWatch::Ask() {
    const qint64 pid = page_.renderProcessPid();
    if (pid <= 0 && !EngineKeepsRenderersInside()) {
        // No renderer: nothing runs that could be asked.
        answerLimit_.stop();
        QTimer::singleShot(0, this, latestRead_.Bind([this] {
            Finish({DocumentState{}, nullptr});
        }));
        return;
    }
    // Held from the question on: only the process asked can be ended for
    // not answering.
    askedPid_ = pid;
    askedAtMs_ = QDateTime::currentMSecsSinceEpoch();
    asked_ = std::make_shared<RendererHandle>(RendererHandle::Take(pid));
    answerLimit_.start();
    QString reading = Reading;
    reading.replace(QStringLiteral("STAMP"), QString::number(recordsOf_, 'g', 17))
        .replace(QStringLiteral("SINCE"), QString::number(recordsRead_));
    page_.runJavaScript(reading, QWebEngineScript::ApplicationWorld,
                        [this, pid, answered = latestRead_.Bind([this](const QVariant& answer) {
                            // Not from inside the engine's callback.
                            QTimer::singleShot(
                                0, this, latestRead_.Bind([this, answer] { Answered(answer); }));
                        })](const QVariant& answer) {
                            // Any answer shows that the renderer answers, even one to a
                            // reading since dropped: its silence starts over.
                            if (unansweredBy_ == pid) {
                                unansweredBy_.reset();
                            }
                            answered(answer);
                        });
}

// A renderer busy for a moment (a heavy page on a loaded machine) answers the
// next question; one held by a script that never yields answers none. Two
// questions in a row unanswered, whoever asked them, make a renderer silent.
// A page that has moved to another renderer meanwhile is asked anew.
void DocumentWatch::NoAnswerInTime() {
    const qint64 pid = askedPid_;
    const bool sameRenderer = pid == page_.renderProcessPid();
    if (!sameRenderer || unansweredBy_ != pid) {
        unansweredBy_ = sameRenderer ? std::optional<qint64>(pid) : std::nullopt;
        Ask();
        return;
    }
    Finish({std::nullopt, asked_});
}

void DocumentWatch::Answered(const QVariant& answer) {
    unansweredBy_.reset();
    RequestRecords records;
    std::optional<DocumentState> state = StateFrom(answer, records);
    if (state && state->stamp) {
        if (*state->stamp != recordsOf_) {
            recordsOf_ = *state->stamp;
            recordsRead_ = 0;
        }
        if (records.since == recordsRead_) {
            recordsRead_ += static_cast<int>(records.finished.size());
            requests_.Finished(records.finished);
        }
        // In the program's clock: the reading ran after it was asked, so
        // the document was created no earlier than this.
        requests_.DocumentCreatedAt(askedAtMs_ - records.ageMs);
        requests_.StreamsOpened(records.streams);
    }
    // An answer that is not the reading's (the renderer went away while it
    // ran the question) says the page has no document to tell of.
    Finish({state ? state : std::optional<DocumentState>(DocumentState{}), nullptr});
}

void DocumentWatch::Cancel() {
    latestRead_.Renew();
    answerLimit_.stop();
    done_ = nullptr;
    asked_.reset();
}

void DocumentWatch::MarkFramesDrawn() {
    page_.runJavaScript(FramesMark, QWebEngineScript::ApplicationWorld);
}

void DocumentWatch::Finish(const DocumentReading& reading) {
    answerLimit_.stop();
    latestRead_.Renew();
    asked_.reset();
    if (auto done = std::exchange(done_, nullptr)) {
        done(reading);
    }
}

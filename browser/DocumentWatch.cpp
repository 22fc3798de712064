#include "browser/DocumentWatch.h"

#include "browser/Clock.h"
#include "browser/EngineSetup.h"
#include "browser/RequestFollower.h"

#include <QFile>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// The program's scripts in the page, kept as files of their own beside this
// one (scripts/).
QString ScriptNamed(const QString& name) {
    QFile file(QStringLiteral(":/browser/scripts/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("The program's page script %s is missing from its resources", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

// The answer to a question, from the program's script world: `answered`
// tells an answer from none (a renderer that goes away answers nothing), the
// observer's values follow where it runs. The records of finished requests
// are read from where the last reading of the same document left off (STAMP,
// SINCE); nothing in the page changes by reading. Whether the page is blank
// is asked only where it matters (BLANK), as it walks the document.
const QString Reading = QStringLiteral(R"js(
(() => {
  const drawn = window.sayfotoFramesDrawn === true;
  const watch = window.sayfotoWatch;
  const answer = { answered: true, drawn, viewport: [innerWidth, innerHeight] };
  if (!watch) return answer;
  const since = watch.stamp === STAMP ? SINCE : 0;
  return Object.assign(answer, {
    stamp: watch.stamp, ownNavigations: watch.ownNavigations,
    quietMs: watch.quietMs(),
    animating: document.getAnimations().some(a => a.playState === 'running' &&
        a.effect && isFinite(a.effect.getComputedTiming().endTime)),
    blank: BLANK ? watch.isBlank() : false,
    refreshDueMs: watch.refreshDueMs(),
    createdFor: watch.createdFor, ageMs: performance.now() - watch.createdAt,
    finished: watch.finished.slice(since), since, streams: watch.streams,
    sockets: watch.sockets, workerAsks: watch.workerAsks });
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
    qint64 ageMs = 0;               // how long before the reading the document was created
    QStringList streams;            // addresses of the document's event streams
    QStringList sockets;            // addresses of the sockets it opened
    QHash<QString, int> workerAsks; // how often it waited for each of its workers
};

std::optional<QSize> SizeFrom(const QVariant& value) {
    const QVariantList size = value.toList();
    if (size.size() != 2) {
        return std::nullopt;
    }
    return QSize(size[0].toInt(), size[1].toInt());
}

std::optional<DocumentState> StateFrom(const QVariant& answer, RequestRecords& records) {
    const QVariantMap values = answer.toMap();
    if (!values.value(QStringLiteral("answered")).toBool()) {
        return std::nullopt;
    }
    DocumentState state;
    state.framesDrawn = values.value(QStringLiteral("drawn")).toBool();
    state.viewport = SizeFrom(values.value(QStringLiteral("viewport")));
    if (!values.contains(QStringLiteral("stamp"))) {
        return state; // a document the observer does not run in
    }
    state.stamp = values.value(QStringLiteral("stamp")).toDouble();
    state.ownNavigations = values.value(QStringLiteral("ownNavigations")).toInt();
    state.quietMs = values.value(QStringLiteral("quietMs")).toDouble();
    state.animating = values.value(QStringLiteral("animating")).toBool();
    state.blank = values.value(QStringLiteral("blank")).toBool();
    if (const QVariant due = values.value(QStringLiteral("refreshDueMs"));
        due.isValid() && !due.isNull()) {
        state.refreshDueMs = due.toDouble();
    }
    state.createdFor = SizeFrom(values.value(QStringLiteral("createdFor")));
    records.finished = values.value(QStringLiteral("finished")).toStringList();
    records.since = values.value(QStringLiteral("since")).toInt();
    records.ageMs = static_cast<qint64>(values.value(QStringLiteral("ageMs")).toDouble());
    records.streams = values.value(QStringLiteral("streams")).toStringList();
    records.sockets = values.value(QStringLiteral("sockets")).toStringList();
    const QVariantMap workerAsks = values.value(QStringLiteral("workerAsks")).toMap();
    for (auto ask = workerAsks.cbegin(); ask != workerAsks.cend(); ++ask) {
        records.workerAsks.insert(ask.key(), ask.value().toInt());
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
    InsertScript(page_, QStringLiteral("sayfoto-document-watch"),
                 ScriptNamed(QStringLiteral("DocumentObserver.js")),
                 QWebEngineScript::ApplicationWorld, true);
    InsertScript(page_, QStringLiteral("sayfoto-page-world-notes"),
                 ScriptNamed(QStringLiteral("PageWorldNotes.js")), QWebEngineScript::MainWorld,
                 false);

    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(answerLimitMs);
    connect(&answerLimit_, &QTimer::timeout, this, &DocumentWatch::NoAnswerInTime);
}

void DocumentWatch::Read(std::function<void(const DocumentReading&)> done, bool askBlank) {
    latestRead_.Renew();
    done_ = std::move(done);
    askBlank_ = askBlank;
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
    askedAtMs_ = NowMs();
    asked_ = std::make_shared<RendererHandle>(RendererHandle::Take(pid));
    answerLimit_.start();
    QString reading = Reading;
    reading.replace(QStringLiteral("STAMP"), QString::number(recordsOf_, 'g', 17))
        .replace(QStringLiteral("SINCE"), QString::number(recordsRead_))
        .replace(QStringLiteral("BLANK"),
                 askBlank_ ? QStringLiteral("true") : QStringLiteral("false"));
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
        // On the browser's clock: the reading ran after it was asked, so
        // the document was created no earlier than this.
        const qint64 createdMs = askedAtMs_ - records.ageMs;
        if (*state->stamp != recordsOf_) {
            recordsOf_ = *state->stamp;
            recordsRead_ = 0;
            requests_.NewDocument(createdMs);
        }
        const qint64 nowMs = NowMs();
        requests_.DocumentCreatedAt(createdMs);
        requests_.StreamsOpened(records.streams);
        // Sockets and workers before the records: a socket's first message,
        // or a worker's answer, may be among them.
        requests_.SocketsOpened(records.sockets, nowMs);
        requests_.WorkersAsked(records.workerAsks, nowMs);
        if (records.since == recordsRead_) {
            recordsRead_ += static_cast<int>(records.finished.size());
            requests_.Finished(records.finished, nowMs);
        }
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

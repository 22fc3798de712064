#include "browser/DocumentWatch.h"

#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Installed before the page's own scripts run, in the program's script world.
// Every mutation of the document and every finished request (the browser
// records one for each, failed ones included) counts as a change.
const QString Observer = QStringLiteral(R"js(
(() => {
  if (window.sayfotoWatch) return;
  const watch = { stamp: Math.random(), ownNavigations: 0, lastChange: performance.now(),
                  finished: [], framesDrawn: false, createdFor: [innerWidth, innerHeight] };
  window.sayfotoWatch = watch;
  const changed = () => { watch.lastChange = performance.now(); };
  new MutationObserver(changed).observe(document,
      { subtree: true, childList: true, attributes: true, characterData: true });
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) watch.finished.push(entry.name);
    changed();
  }).observe({ type: 'resource', buffered: true });
  // The program's navigations count as the user's; the page's own as not.
  if (window.navigation) {
    navigation.addEventListener('navigate', event => {
      if (event.userInitiated) watch.ownNavigations++;
    });
  }
})();
)js");

// The first value tells an answer from none (a renderer that goes away
// answers nothing); the observer's values follow where it runs.
const QString Reading = QStringLiteral(R"js(
(() => {
  const drawn = window.sayfotoFramesDrawn === true;
  const watch = window.sayfotoWatch;
  if (!watch) return [true, drawn, innerWidth, innerHeight];
  const animating = document.getAnimations().some(a => a.playState === 'running');
  return [true, drawn, innerWidth, innerHeight, watch.stamp, watch.ownNavigations,
          performance.now() - watch.lastChange, watch.finished.splice(0), animating,
          watch.createdFor];
})()
)js");

// The second animation frame comes once the first has been produced.
const QString FramesMark = QStringLiteral(R"js(
window.sayfotoFramesDrawn = false;
requestAnimationFrame(() => requestAnimationFrame(() => { window.sayfotoFramesDrawn = true; }));
)js");

std::optional<DocumentState> StateFrom(const QVariant& answer) {
    const QVariantList values = answer.toList();
    if (values.size() < 4 || !values.front().toBool()) {
        return std::nullopt;
    }
    DocumentState state;
    state.framesDrawn = values[1].toBool();
    state.viewport = QSize(values[2].toInt(), values[3].toInt());
    if (values.size() >= 10) {
        state.stamp = values[4].toDouble();
        state.ownNavigations = values[5].toInt();
        state.quietMs = values[6].toDouble();
        state.finishedRequests = values[7].toStringList();
        state.animating = values[8].toBool();
        if (const QVariantList createdFor = values[9].toList(); createdFor.size() == 2) {
            state.createdFor = QSize(createdFor[0].toInt(), createdFor[1].toInt());
        }
    }
    return state;
}

} // namespace

DocumentWatch::DocumentWatch(QWebEnginePage& page, int answerLimitMs) : page_(page) {
    QWebEngineScript observer;
    observer.setName(QStringLiteral("sayfoto-document-watch"));
    observer.setSourceCode(Observer);
    observer.setWorldId(QWebEngineScript::ApplicationWorld);
    observer.setInjectionPoint(QWebEngineScript::DocumentCreation);
    observer.setRunsOnSubFrames(false);
    page_.scripts().insert(observer);

    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(answerLimitMs);
    connect(&answerLimit_, &QTimer::timeout, this, [this] { Answer(std::nullopt); });
}

void DocumentWatch::Read(std::function<void(std::optional<DocumentState>)> done) {
    latestRead_.Renew();
    done_ = std::move(done);
    if (page_.renderProcessPid() <= 0) {
        answerLimit_.stop();
        QTimer::singleShot(0, this, latestRead_.Bind([this] { Answer(DocumentState{}); }));
        return;
    }
    answerLimit_.start();
    page_.runJavaScript(Reading, QWebEngineScript::ApplicationWorld,
                        latestRead_.Bind([this](const QVariant& answer) {
                            // Not from inside the engine's callback.
                            QTimer::singleShot(0, this, latestRead_.Bind([this, answer] {
                                Answer(StateFrom(answer));
                            }));
                        }));
}

void DocumentWatch::Cancel() {
    latestRead_.Renew();
    answerLimit_.stop();
    done_ = nullptr;
}

void DocumentWatch::MarkFramesDrawn() {
    page_.runJavaScript(FramesMark, QWebEngineScript::ApplicationWorld);
}

void DocumentWatch::Answer(std::optional<DocumentState> state) {
    answerLimit_.stop();
    latestRead_.Renew();
    if (auto done = std::exchange(done_, nullptr)) {
        done(std::move(state));
    }
}

/*
 * Watches a loaded page for a given time and describes in one line of text what it still did. One
 * script sets up the counters, the event loop runs for the watch time, and a second script reads
 * the counters. Both must run in the same script world, because the second finds its observer and
 * starting numbers in the globals the first left there.
 */
#include "PageActivity.h"
#include "bench/corpus/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace {
// A world apart from the page's and from the browser's own.
constexpr quint32 ActivityWorld = QWebEngineScript::UserWorld + 41;

// Notes how many resource entries exist already, so that only later ones count. An observer left
// by an earlier reading is disconnected first, or it would go on adding to the same counter.
const char* const StartWatching = R"(
(() => {
    window.corpusChanges = 0;
    window.corpusRequests = performance.getEntriesByType('resource').length;
    if (window.corpusObserver) window.corpusObserver.disconnect();
    window.corpusObserver = new MutationObserver(records => {
        window.corpusChanges += records.length;
    });
    window.corpusObserver.observe(document, {subtree: true, childList: true,
                                             attributes: true, characterData: true});
    return true;
})()
)";

// Names at most four running animations and marks the rest with dots, as in "12 changes, 3
// requests done, 5 animations (spin@div#a.b ... )" with four names before the dots.
const char* const ReadActivity = R"(
(() => {
    window.corpusObserver.disconnect();
    const running = document.getAnimations().filter(a => a.playState === 'running');
    const names = running.slice(0, 4).map(a => {
        const target = a.effect && a.effect.target;
        let where = '?';
        if (target) {
            where = target.tagName.toLowerCase() + (target.id ? '#' + target.id : '');
            if (typeof target.className === 'string' && target.className)
                where += '.' + target.className.trim().split(/\s+/).join('.');
        }
        return (a.animationName || a.transitionProperty || 'animation') + '@' + where;
    });
    const requests = performance.getEntriesByType('resource').length - window.corpusRequests;
    return window.corpusChanges + ' changes, ' + requests + ' requests done, ' +
           running.length + ' animations' + (names.length ? ' (' + names.join(' ') +
           (running.length > names.length ? ' ...' : '') + ')' : '');
})()
)";

} // namespace

// The answers are kept where a late one can still land: a renderer that
// answers after the wait has given up must not write into a finished call.
QString ReadPageActivity(QWebEnginePage& page, int watchMs) {
    struct Answers {
        bool started = false;
        bool read = false;
        QString activity;
    };
    const auto answers = std::make_shared<Answers>();
    page.runJavaScript(QString::fromUtf8(StartWatching), ActivityWorld,
                       [answers](const QVariant&) { answers->started = true; });
    // The answer arrives through the event loop, which WaitFor keeps turning. The watch time
    // starts only after it, so a slow start doesn't shorten the watch.
    if (!WaitFor([&] { return answers->started; }, 3000)) {
        return QStringLiteral("no answer");
    }
    const QDeadlineTimer watch(watchMs);
    // The condition is the watch's own deadline; the extra 100 ms let that one run out before
    // WaitFor's limit does.
    WaitFor([&] { return watch.hasExpired(); }, watchMs + 100);
    page.runJavaScript(QString::fromUtf8(ReadActivity), ActivityWorld,
                       [answers](const QVariant& result) {
                           // The text is stored before the flag is set, since the flag is what the
                           // wait below looks at.
                           answers->activity = result.toString();
                           answers->read = true;
                       });
    return WaitFor([&] { return answers->read; }, 3000) ? answers->activity
                                                        : QStringLiteral("no answer");
}

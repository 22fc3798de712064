#include "PageActivity.h"
#include "bench/corpus/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {
// A world apart from the page's and from the browser's own.
constexpr quint32 ActivityWorld = QWebEngineScript::UserWorld + 41;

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

QString ReadPageActivity(QWebEnginePage& page, int watchMs) {
    bool started = false;
    page.runJavaScript(QString::fromUtf8(StartWatching), ActivityWorld,
                       [&started](const QVariant&) { started = true; });
    if (!WaitFor([&] { return started; }, 3000)) {
        return QStringLiteral("no answer");
    }
    const QDeadlineTimer watch(watchMs);
    WaitFor([&] { return watch.hasExpired(); }, watchMs + 100);
    QString activity;
    bool read = false;
    page.runJavaScript(QString::fromUtf8(ReadActivity), ActivityWorld, [&](const QVariant& result) {
        activity = result.toString();
        read = true;
    });
    return WaitFor([&] { return read; }, 3000) ? activity : QStringLiteral("no answer");
}

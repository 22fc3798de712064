#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// The requests a page has under way. The engine tells when a request starts
// (on the program's thread, before the page can see it); the page's document
// records each one that finishes (DocumentWatch), under the address it was
// asked for. An address started and not yet recorded is in flight. The
// engine may start one address twice where the document records it once (a
// font asked for by two style sheets), so addresses, not requests, are
// counted.
class RequestTracker : public QWebEngineUrlRequestInterceptor {
public:
    RequestTracker();

    // Forgets everything: a new document is being loaded.
    void Restart();
    // The document has loaded: everything its loading waited for has ended,
    // whether or not the document recorded it (a request the network refused
    // before it began). Its own data requests go on.
    void DocumentLoaded();
    void NoteFinished(const QStringList& addresses);

    bool AnyInFlight() const { return !inFlight_.isEmpty(); }
    // Since the last request started (or since Restart).
    qint64 MsSinceLastStart() const { return sinceLastStart_.elapsed(); }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    // Each address in flight, and whether it is a data request of the page's
    // script (fetch, XMLHttpRequest), which loading does not wait for.
    QHash<QString, bool> inFlight_;
    QElapsedTimer sinceLastStart_;
};

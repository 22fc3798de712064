#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// The requests a page has under way. The engine tells when a request starts
// (on the program's thread, before the page can see it); the page's document
// records each one that finishes (DocumentWatch), under the address it was
// asked for. What is started and not yet recorded is in flight.
class RequestTracker : public QWebEngineUrlRequestInterceptor {
public:
    RequestTracker();

    // Forgets everything: a new document is being loaded.
    void Restart();
    void NoteFinished(const QStringList& addresses);

    bool AnyInFlight() const { return inFlight_ != 0; }
    // Since the last request started (or since Restart).
    qint64 MsSinceLastStart() const { return sinceLastStart_.elapsed(); }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QHash<QString, int> started_;
    int inFlight_ = 0;
    QElapsedTimer sinceLastStart_;
};

#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>
#include <vector>

// Every request the engine starts for a page, with its time and kind, so that
// a page reported late can be read against what it was still asking for. The
// pages measured must load all they show from the loopback servers: requests
// to anything else are let through (they fail without a network) and listed
// apart.
class RequestLog : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    struct Request {
        double Seconds = 0; // since Restart
        int Type = 0;       // QWebEngineUrlRequestInfo::ResourceType
        bool Outside = false;
        QString Address;
    };

    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Forgets what was asked for until now; times count from here.
    void Restart();
    std::vector<Request> Requests();
    // The outside addresses asked for since Restart, each once.
    QStringList OutsideAddresses();

private:
    QMutex mutex_;
    QElapsedTimer clock_;
    std::vector<Request> requests_;
};

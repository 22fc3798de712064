#pragma once

#include <QMutex>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Notes every request a page makes to anything but this machine: the pages
// measured must load all they show from the loopback servers. The requests
// are let through (they fail without a network); only their addresses are
// kept.
class OutsideRequests : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // The outside addresses asked for since the last call, each once.
    QStringList Take();

private:
    QMutex mutex_;
    QStringList addresses_;
};

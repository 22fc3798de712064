#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.0 server on 127.0.0.1 for the engine tests. Each path answers
// with a fixed status, content type and body, optionally after a delay.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        int delayMs = 0;
    };

    explicit TestHttpServer(QObject* parent = nullptr);

    void Serve(const QString& path, const Route& route);
    void ServeHtml(const QString& path, const QByteArray& html, int delayMs = 0);

    quint16 Port() const { return server_.serverPort(); }
    QString Url(const QString& path) const;
    // How many requests the path has received so far.
    int Hits(const QString& path) const { return hits_.value(path); }

private:
    void Answer(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QHash<QString, int> hits_;
};

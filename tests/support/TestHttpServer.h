#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.0 server on 127.0.0.1 for the engine tests. Each path answers
// with a fixed status, content type, headers and body, optionally after a
// delay, or in the ways real servers misbehave: a body that never ends, or
// no answer at all; or as a socket (WebSocket) that sends text messages on a
// schedule and stays open.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Answering {
        Whole,   // the whole answer at once, with its length
        Endless, // headers without a length, then a byte of body now and then, for ever
        Never,   // the connection is accepted and nothing is ever sent
        Socket,  // the socket handshake, then `messages`, and the socket kept open
    };

    struct Message {
        int afterMs; // from the handshake
        QByteArray text;
    };

    struct Route {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        int delayMs = 0;
        QByteArray extraHeaders; // whole lines, each ending in "\r\n"
        Answering answering = Answering::Whole;
        QList<Message> messages; // for a socket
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
    static void Trickle(QTcpSocket* socket, const QByteArray& body);
    static void OpenSocket(QTcpSocket* socket, const QByteArray& request, const Route& route);

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QHash<QString, int> hits_;
};

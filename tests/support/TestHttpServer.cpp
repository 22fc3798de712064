/*
 * Looks up each request's path in `routes_` and answers in the way the route asks for. A new
 * connection is wired to `Answer`, which waits for the whole head, counts the hit and then stays
 * silent, hands the socket to `OpenSocket` or `Trickle`, or schedules one complete reply. Nothing
 * here blocks: delays and schedules are timers bound to the socket, so the event loop must run for
 * an answer to go out, and a client that hangs up takes its timers with it.
 */
#include "TestHttpServer.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int TrickleIntervalMs = 200;

QByteArray StatusLine(int status) {
    const bool success = status >= 200 && status < 300;
    return "HTTP/1.0 " + QByteArray::number(status) + (success ? " OK" : " Error") + "\r\n";
}
} // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void TestHttpServer::Serve(const QString& path, const Route& route) {
    routes_[path] = route;
}

void TestHttpServer::ServeHtml(const QString& path, const QByteArray& html, int delayMs) {
    Route route;
    route.body = html;
    route.delayMs = delayMs;
    Serve(path, route);
}

QString TestHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

// Answers once the request's head is in.
void TestHttpServer::Answer(QTcpSocket* socket) {
    // The head can arrive in pieces, and this runs again as more data comes in. Peeking leaves the
    // bytes in place until the blank line is there, and the mark keeps later data on the socket
    // from being answered as a second request.
    if (socket->property("answered").toBool() ||
        !socket->peek(socket->bytesAvailable()).contains("\r\n\r\n")) {
        return;
    }
    socket->setProperty("answered", true);
    const QByteArray request = socket->readAll();
    const QList<QByteArray> requestLine = request.left(request.indexOf('\r')).split(' ');
    // The target is taken as sent, query included: `GET /a?x=1 HTTP/1.1` gives `/a?x=1`, which a
    // route for `/a` does not match.
    const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : QString();
    // Counted before the route is looked up, so unknown paths and routes that never answer have
    // hits too.
    hits_[path] += 1;

    Route route;
    if (routes_.contains(path)) {
        route = routes_.value(path);
    } else {
        route.status = 404;
        route.body = "<html><body style='background:#fff'><h1>404 Not Found</h1></body></html>";
    }
    if (route.answering == Answering::Never) {
        return;
    }
    if (route.answering == Answering::Socket) {
        OpenSocket(socket, request, route);
        return;
    }
    QByteArray head = StatusLine(route.status) + "Content-Type: " + route.contentType +
                      "\r\nCache-Control: no-store\r\n" + route.extraHeaders;
    if (route.answering == Answering::Endless) {
        socket->write(head + "\r\n");
        Trickle(socket, route.body);
        return;
    }
    const QByteArray reply = head + "Content-Length: " + QByteArray::number(route.body.size()) +
                             "\r\nConnection: close\r\n\r\n" + route.body;
    QTimer::singleShot(route.delayMs, socket, [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    });
}

// Sends the body, then a space now and then until the client hangs up.
void TestHttpServer::Trickle(QTcpSocket* socket, const QByteArray& body) {
    socket->write(body);
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
    timer->start(TrickleIntervalMs);
}

// The handshake of RFC 6455, then each message as one unmasked text frame.
void TestHttpServer::OpenSocket(QTcpSocket* socket, const QByteArray& request, const Route& route) {
    QByteArray key;
    for (const QByteArray& line : request.split('\n')) {
        if (line.toLower().startsWith("sec-websocket-key:")) {
            // Cut from the original line, not the lowered one, since the key is case-sensitive;
            // trimming also drops the `\r` that splitting at `\n` leaves.
            key = line.mid(line.indexOf(':') + 1).trimmed();
        }
    }
    const QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                       QCryptographicHash::Sha1)
                                  .toBase64();
    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                  "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                  accept + "\r\n\r\n");
    for (const Message& message : route.messages) {
        QTimer::singleShot(message.afterMs, socket, [socket, text = message.text] {
            QByteArray frame(1, char(0x81));
            // Below 126 the length fits in one byte; from there on 126 announces two length bytes,
            // the high one first: 300 gives 126, 1, 44.
            if (text.size() < 126) {
                frame.append(char(text.size()));
            } else {
                frame.append(char(126))
                    .append(char(text.size() >> 8))
                    .append(char(text.size() & 0xff));
            }
            socket->write(frame + text);
        });
    }
}

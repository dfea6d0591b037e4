/*
 * Runs a scriptable loopback HTTP/1.1 server. Each accepted socket gets a Connection that buffers
 * bytes until the header block and the announced body are in; the request is then recorded, and
 * the route's queue yields its next answer or the last one repeats. That answer is written after
 * its delay, parked in held_ until release(), streamed without end, or never sent. Every answer
 * carries Connection: close, so each connection serves one request.
 */
#include "testing/test_http_server.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace zuvo::test {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 207:
        return "Multi-Status";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Routes are keyed by method and path joined with one space, e.g. "POST /api/login"; the query is
// not part of the key, so /a?x=1 and /a?x=2 share a route.
QByteArray routeKey(const QByteArray& method, const QByteArray& path) {
    return method + ' ' + path;
}

// A certificate made for this run only, so nothing secret lives in the repository.
QSslConfiguration throwAwayTlsConfiguration() {
    // The temporary folder and both files are removed when the function returns; only the bytes
    // read into the configuration outlive it.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("test-only.key"));
    const QString certificate = dir.filePath(QStringLiteral("test-only.crt"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    // Waits up to a minute; an openssl that could not start, a timeout and a non-zero exit all end
    // in the same exception.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a test certificate");

    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test certificate could not be read");
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace

ScriptedResponse ScriptedResponse::json(int status, QByteArray body) {
    return ScriptedResponse{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

// Names compare case-insensitively and the first match wins; an absent header gives an empty
// array, the same as one sent with no value.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Read state for one socket, shared by the readyRead handler and the first read in accept(); once
// answered is set, later bytes are buffered but never parsed.
struct TestHttpServer::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool answered = false;
};

TestHttpServer::TestHttpServer(bool tls, QObject* parent) : QObject(parent), tls_(tls) {
    if (tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(throwAwayTlsConfiguration());
        server_ = server;
    } else {
        server_ = new QTcpServer(this);
    }
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test server could not listen on 127.0.0.1");
    // One signal may stand for several connections, so the queue is drained until it is empty.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            accept(socket);
    });
}

TestHttpServer::~TestHttpServer() = default;

quint16 TestHttpServer::port() const {
    return server_->serverPort();
}

QUrl TestHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port()));
}

void TestHttpServer::on(const QByteArray& method, const QByteArray& path,
                        ScriptedResponse response) {
    // Responses queue in call order: two on() calls answer the first and second requests, and the
    // second answer then repeats for every later one.
    routes_[routeKey(method, path)].append(std::move(response));
}

void TestHttpServer::always(const QByteArray& method, const QByteArray& path,
                            ScriptedResponse response) {
    const QByteArray key = routeKey(method, path);
    // With the queue emptied, readFrom finds nothing to take and serves this answer from
    // lastAnswers_ to every later request, until on() queues another.
    routes_[key].clear();
    lastAnswers_.insert(key, std::move(response));
}

void TestHttpServer::release(const QByteArray& method, const QByteArray& path) {
    // take() removes the route's held list first, so requests held after this call wait for the
    // next release; sockets already deleted are null in their QPointer and skipped.
    for (const auto& [socket, response] : held_.take(routeKey(method, path))) {
        if (socket)
            answer(socket, response);
    }
}

qsizetype TestHttpServer::count(const QByteArray& method, const QByteArray& path) const {
    return std::count_if(requests_.cbegin(), requests_.cend(), [&](const RecordedRequest& r) {
        return r.method == method && r.path == path;
    });
}

void TestHttpServer::accept(QTcpSocket* socket) {
    socket->setParent(this);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    readFrom(connection);
}

void TestHttpServer::readFrom(const std::shared_ptr<Connection>& connection) {
    connection->buffer += connection->socket->readAll();
    if (connection->answered)
        return;
    // Parsing waits for the blank line that ends the headers; until then each read only grows the
    // buffer.
    const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
    // "GET /a?b=1 HTTP/1.1" gives method GET and target /a?b=1; a missing part comes out as an
    // empty array.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Too few body bytes yet: headers ending at offset 100 with Content-Length 20 need a buffer of
    // at least 124 bytes.
    if (connection->buffer.size() - bodyStart < contentLength)
        return;
    request.body = connection->buffer.mid(bodyStart, contentLength);
    connection->answered = true;

    const QByteArray key = routeKey(request.method, request.path);
    QList<ScriptedResponse>& queue = routes_[key];
    // The taken answer becomes the route's last one, which is why it repeats once the queue runs
    // dry.
    if (!queue.isEmpty())
        lastAnswers_.insert(key, queue.takeFirst());
    const ScriptedResponse response = lastAnswers_.value(key, ScriptedResponse{404, {}, {}});
    // Recorded and signalled before any answer goes out, so waiting on requestReceived works for
    // held and never-answered routes too.
    requests_.append(std::move(request));
    emit requestReceived();

    if (response.neverAnswer)
        return;
    QPointer<QTcpSocket> socket(connection->socket);
    // A held answer ignores its delay: release() writes it at once.
    if (response.held) {
        held_[key].append({socket, response});
        return;
    }
    // Even a zero delay answers from the event loop, not inside this read.
    QTimer::singleShot(response.delay, this, [this, socket, response] {
        if (socket)
            answer(socket, response);
    });
}

void TestHttpServer::answer(QTcpSocket* socket, const ScriptedResponse& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.endless) {
        socket->write(head + "Connection: close\r\n\r\n");
        stream(socket, response.body);
        return;
    }
    // The full length is announced even when cutShort sends half, e.g. 10 bytes announced and 5
    // sent, then the connection closes.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(
        head + (response.cutShort ? response.body.left(response.body.size() / 2) : response.body));
    socket->disconnectFromHost();
}

// Writes the body again each time the socket has drained, so that only a client that keeps
// reading gets more; stops at 64 MiB so that the test ends even if the client never hangs up.
void TestHttpServer::stream(QTcpSocket* socket, const QByteArray& body) {
    constexpr qint64 kMost = 64 * 1024 * 1024;
    // An empty body streams spaces; the chunk doubles until it reaches 64 KiB, e.g. a 10-byte body
    // grows to 10 × 2^13 = 81,920 bytes.
    QByteArray chunk = body.isEmpty() ? QByteArray(" ") : body;
    while (chunk.size() < 64 * 1024)
        chunk += chunk;
    auto sent = std::make_shared<qint64>(0);
    const auto more = [socket, chunk, sent] {
        // Writes only once the previous chunk has drained, so a client that stops reading holds at
        // most one chunk in the socket's buffer.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            return;
        // The total is checked before each write, so the stream can end up to one chunk past 64
        // MiB.
        if (*sent >= kMost) {
            socket->disconnectFromHost();
            return;
        }
        *sent += socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // Writes the first chunk; without it no bytesWritten would ever arrive to drive the rest.
    more();
}

// Binds a free loopback port, closes it again and returns its number, which then has no listener.
quint16 refusingPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on 127.0.0.1");
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace zuvo::test

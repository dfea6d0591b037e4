#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>
#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace zuvo::test {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// What the server answers to one request.
struct ScriptedResponse {
    int status = 200;
    Headers headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool neverAnswer = false; // accept, read, and stay silent
    bool held = false;        // answered once release() is called for its route
    bool cutShort = false;    // announce the whole body, send half of it, then close
    // No length announced: the body repeats until the client hangs up (64 MiB at most).
    bool endless = false;

    // A JSON body with "Content-Type: application/json".
    static ScriptedResponse json(int status, QByteArray body);
};

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray query;
    Headers headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// A scriptable HTTP/1.1 server on 127.0.0.1 for the backend's far side. Each route answers
// from its queue, each response once; an empty queue repeats the route's last answer.
// Unscripted routes answer 404.
// With tls, it speaks HTTPS with a throw-away self-signed certificate that clients refuse.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    explicit TestHttpServer(bool tls = false, QObject* parent = nullptr);
    ~TestHttpServer() override;

    QUrl baseUrl() const;
    quint16 port() const;

    void on(const QByteArray& method, const QByteArray& path, ScriptedResponse response);
    // Drops the route's queue: every request from now on gets this answer.
    void always(const QByteArray& method, const QByteArray& path, ScriptedResponse response);
    // Answers the route's held requests now, oldest first.
    void release(const QByteArray& method, const QByteArray& path);
    const QList<RecordedRequest>& requests() const { return requests_; }
    // Starts the record of requests afresh, for a server that outlives one test.
    void forgetRequests() { requests_.clear(); }
    qsizetype count(const QByteArray& method, const QByteArray& path) const;

signals:
    void requestReceived();

private:
    struct Connection;
    void accept(QTcpSocket* socket);
    void readFrom(const std::shared_ptr<Connection>& connection);
    void answer(QTcpSocket* socket, const ScriptedResponse& response);
    void stream(QTcpSocket* socket, const QByteArray& body);

    QTcpServer* server_ = nullptr;
    bool tls_ = false;
    QHash<QByteArray, QList<ScriptedResponse>> routes_;
    QHash<QByteArray, ScriptedResponse> lastAnswers_;
    QHash<QByteArray, QList<QPair<QPointer<QTcpSocket>, ScriptedResponse>>> held_;
    QList<RecordedRequest> requests_;
};

// A port on 127.0.0.1 that refuses connections (bound, then closed).
quint16 refusingPort();

} // namespace zuvo::test

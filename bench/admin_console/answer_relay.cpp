/*
 * Runs a loopback TCP relay on the AnswerRelay's own thread. The constructor creates the listening
 * server there and blocks until it knows the port, and each accepted client gets its own backend
 * socket. Client bytes pass to the backend unchanged while the latest request line is remembered.
 * Each chunk of backend bytes is passed back and stamped under that line, so the stamp kept is the
 * time of the last chunk. The measuring thread reads and clears those stamps under the mutex.
 */
#include "answer_relay.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

namespace {

// One client connection and its own connection to the backend. Requests on a connection do
// not overlap (the client does not pipeline), so answer bytes belong to the last request line.
void relay(AnswerRelay& relay, QTcpSocket* client, quint16 backendPort) {
    // A child of the client, so it is deleted along with it.
    auto* backend = new QTcpSocket(client);
    // Shared by the lambdas on the heap and freed when the client is destroyed.
    auto* requestLine = new QString;
    QObject::connect(client, &QObject::destroyed, [requestLine] { delete requestLine; });
    QObject::connect(client, &QTcpSocket::readyRead, client, [client, backend, requestLine] {
        const QByteArray bytes = client->readAll();
        for (const char* method : {"GET ", "POST ", "PUT ", "PATCH ", "DELETE "}) {
            // Only chunks that begin with a method replace the line; body chunks that follow keep
            // the earlier request line.
            if (bytes.startsWith(method)) {
                *requestLine = QString::fromLatin1(bytes.left(bytes.indexOf('\r')));
                break;
            }
        }
        backend->write(bytes);
    });
    QObject::connect(backend, &QTcpSocket::readyRead, client,
                     [&relay, client, backend, requestLine] {
                         client->write(backend->readAll());
                         client->flush();
                         // Each chunk overwrites the stamp for its line, so the stamp ends at the
                         // time of the answer's last byte.
                         relay.noteAnswerBytes(*requestLine);
                     });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // When the backend closes, the client is closed too, and the client's own disconnect then
    // deletes it.
    QObject::connect(backend, &QTcpSocket::disconnected, client,
                     [client] { client->disconnectFromHost(); });
    backend->connectToHost(QHostAddress::LocalHost, backendPort);
}

} // namespace

AnswerRelay::AnswerRelay(quint16 backendPort) {
    context_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        &context_,
        [this, backendPort] {
            server_ = new QTcpServer;
            QObject::connect(server_, &QTcpServer::newConnection, server_, [this, backendPort] {
                while (QTcpSocket* client = server_->nextPendingConnection())
                    relay(*this, client, backendPort);
            });
            // port_ stays 0 if listening fails, and the blocking call makes that visible to the
            // check after it.
            if (server_->listen(QHostAddress::LocalHost))
                port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
}

AnswerRelay::~AnswerRelay() {
    QMetaObject::invokeMethod(
        &context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

std::optional<AnswerRelay::Clock::time_point>
AnswerRelay::lastAnswerTo(const QString& target) const {
    const QMutexLocker lock(&mutex_);
    std::optional<Clock::time_point> latest;
    for (auto answer = answers_.cbegin(); answer != answers_.cend(); ++answer) {
        // Takes the latest stamp across every line containing `target`, e.g. "/api/admin/users?"
        // matches the lines for page 1 and page 2 alike.
        if (answer.key().contains(target) && (!latest || *latest < answer.value()))
            latest = answer.value();
    }
    return latest;
}

void AnswerRelay::clear() {
    const QMutexLocker lock(&mutex_);
    answers_.clear();
}

void AnswerRelay::noteAnswerBytes(const QString& requestLine) {
    const Clock::time_point now = Clock::now();
    const QMutexLocker lock(&mutex_);
    answers_.insert(requestLine, now);
}

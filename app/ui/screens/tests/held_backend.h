#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>
#include <utility>

namespace zuvo::test {

// A backend on 127.0.0.1 that takes every request and answers none until the test releases
// them: a request that runs for exactly as long as a test looks at the screen meanwhile.
// Released requests, and any that come later, are refused with 422 and the given sentence.
class HeldBackend {
public:
    HeldBackend() {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the held backend cannot listen");
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Read and dropped: a socket closed with unread data would be reset, and the
                // client might lose the answer.
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket] { socket->readAll(); });
                held_.append(socket);
                if (!answer_.isEmpty())
                    releaseAll();
            }
        });
    }

    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }
    int heldCount() const { return static_cast<int>(held_.size()); }

    void release(const QString& sentence) {
        const QByteArray body = R"({"message":")" + sentence.toUtf8() + R"("})";
        answer_ = "HTTP/1.1 422 Unprocessable Entity\r\nContent-Type: application/json\r\n"
                  "Connection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body;
        releaseAll();
    }

private:
    void releaseAll() {
        for (const QPointer<QTcpSocket>& socket : std::exchange(held_, {})) {
            if (!socket)
                continue;
            socket->write(answer_);
            socket->disconnectFromHost();
        }
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> held_;
    QByteArray answer_;
};

} // namespace zuvo::test

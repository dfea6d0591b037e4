#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <chrono>
#include <optional>

class QTcpServer;

// A loopback relay in front of the backend, on a thread of its own, that notes when the last
// byte of each answer went out to the client: the moment "the backend answered" as the client
// sees it, without touching the client's code.
class AnswerRelay {
public:
    using Clock = std::chrono::steady_clock;

    // Relays 127.0.0.1:<port()> to the backend's port on 127.0.0.1.
    explicit AnswerRelay(quint16 backendPort);
    ~AnswerRelay();
    AnswerRelay(const AnswerRelay&) = delete;
    AnswerRelay& operator=(const AnswerRelay&) = delete;

    quint16 port() const { return port_; }

    // When the last byte of the latest answer to a request whose request line contains
    // `target` was relayed; none before any was.
    std::optional<Clock::time_point> lastAnswerTo(const QString& target) const;

    // Forgets the answers seen so far.
    void clear();

    // Called on the relay thread.
    void noteAnswerBytes(const QString& requestLine);

private:
    QThread thread_;
    // Runs the relay's set-up and tear-down on its thread.
    QObject context_;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QHash<QString, Clock::time_point> answers_;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>

class QNetworkReply;

// Collects one reply's body while it arrives, within a time limit and a size limit, so that a
// huge or endless answer is cut off instead of buffered whole. A child of its reply.
// settled() is sent once: when the reply finished, when the time ran out, or when the body
// outgrew the limit (the reply is then aborted). A reply whose time ran out stays bounded by
// the size limit until it finishes, but its late body is not kept.
class ReplyReader : public QObject {
    Q_OBJECT

public:
    enum class Outcome { pending, finished, timedOut, tooLarge };

    ReplyReader(QNetworkReply* reply, std::chrono::milliseconds timeLimit, qint64 sizeLimit);

    Outcome outcome() const { return outcome_; }
    QByteArray takeBody() { return std::move(body_); }

signals:
    void settled();

private:
    void readAvailable();
    void cutOff();
    void settle(Outcome outcome);

    QNetworkReply* reply_;
    QTimer timer_;
    qint64 sizeLimit_;
    qint64 received_ = 0;
    QByteArray body_;
    Outcome outcome_ = Outcome::pending;
    bool cutOff_ = false;
};

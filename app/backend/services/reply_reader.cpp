#include "services/reply_reader.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

ReplyReader::ReplyReader(QNetworkReply* reply, std::chrono::milliseconds timeLimit,
                         qint64 sizeLimit)
    : QObject(reply), reply_(reply), sizeLimit_(sizeLimit) {
    // A coarse timer may fire 5% early: a limit of 15 s would end after 14.3 s.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { settle(Outcome::timedOut); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > sizeLimit_)
            cutOff();
    });
    connect(reply, &QNetworkReply::readyRead, this, &ReplyReader::readAvailable);
    connect(reply, &QNetworkReply::finished, this, [this] {
        readAvailable();
        settle(Outcome::finished);
    });
    timer_.start(timeLimit);
}

void ReplyReader::readAvailable() {
    while (!cutOff_ && reply_->bytesAvailable() > 0) {
        // Never more than one byte past the limit: the reply's buffer holds the rest.
        const qint64 wanted = std::min(reply_->bytesAvailable(), sizeLimit_ - received_ + 1);
        const QByteArray chunk = reply_->read(wanted);
        if (chunk.isEmpty())
            return;
        received_ += chunk.size();
        if (received_ > sizeLimit_) {
            cutOff();
            return;
        }
        if (outcome_ == Outcome::pending)
            body_ += chunk;
    }
}

void ReplyReader::cutOff() {
    if (cutOff_)
        return;
    cutOff_ = true;
    body_ = QByteArray();
    settle(Outcome::tooLarge);
    // Sends finished() at once; the outcome is settled already.
    reply_->abort();
}

void ReplyReader::settle(Outcome outcome) {
    if (outcome_ != Outcome::pending)
        return;
    outcome_ = outcome;
    timer_.stop();
    emit settled();
}

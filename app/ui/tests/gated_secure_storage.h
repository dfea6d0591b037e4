#pragma once

#include "services/in_memory_secure_storage.h"

#include <QCoroSignal>
#include <QObject>

namespace zuvo::test {

// The keyring stands outside the system; in these tests it is held in memory, and it can be
// made to refuse every call or to keep callers waiting until the test lets them through,
// which holds the start-up in its launch screen.
class GatedSecureStorage : public QObject, public SecureStorage {
    Q_OBJECT

public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++calls_;
        co_await throughGate();
        co_return co_await inner_.read(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++calls_;
        co_await throughGate();
        co_await inner_.write(key, value);
    }
    QCoro::Task<> remove(QString key) override {
        ++calls_;
        co_await throughGate();
        co_await inner_.remove(key);
    }

    void setFailing(bool failing) { inner_.setFailing(failing); }
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        emit released();
    }
    int calls() const { return calls_; }
    void clear() {
        inner_ = InMemorySecureStorage();
        calls_ = 0;
        held_ = false;
    }

signals:
    void released();

private:
    QCoro::Task<> throughGate() {
        while (held_)
            co_await qCoro(this, &GatedSecureStorage::released);
    }

    InMemorySecureStorage inner_;
    bool held_ = false;
    int calls_ = 0;
};

} // namespace zuvo::test

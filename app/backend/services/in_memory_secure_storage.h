#pragma once

#include "services/secure_storage.h"

#include <QHash>

// SecureStorage held in memory, for tests and previews. It can be told to fail, to show how
// callers handle a storage that refuses.
class InMemorySecureStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    void setFailing(bool failing) { failing_ = failing; }
    const QHash<QString, QString>& values() const { return values_; }

private:
    void throwIfFailing() const;

    QHash<QString, QString> values_;
    bool failing_ = false;
};

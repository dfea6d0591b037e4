#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// The storage could not be read or written (no keyring, access refused, ...). Secrets are
// never written anywhere else instead.
class SecureStorageException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Per-user protected key-value storage for the session tokens and the selected server.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The value, or none when the key is absent.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing an absent key succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;

    // The process-wide store: the platform keychain unless setShared installed another
    // (tests install the in-memory store).
    static std::shared_ptr<SecureStorage> shared();
    static void setShared(std::shared_ptr<SecureStorage> storage);
};

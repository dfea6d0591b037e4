/*
 * Keeps secure-storage values in a hash. Each read, write and remove first checks the failing
 * flag, so a failing store throws SecureStorageException before the values are touched.
 */
#include "services/in_memory_secure_storage.h"

void InMemorySecureStorage::throwIfFailing() const {
    if (failing_)
        throw SecureStorageException("Secure storage is unavailable.");
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) {
    throwIfFailing();
    const auto found = values_.constFind(key);
    // A missing key reads as nullopt, distinct from a stored empty string.
    co_return found == values_.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<> InMemorySecureStorage::write(QString key, QString value) {
    throwIfFailing();
    // Inserting an existing key replaces its value.
    values_.insert(key, value);
    co_return;
}

QCoro::Task<> InMemorySecureStorage::remove(QString key) {
    throwIfFailing();
    values_.remove(key);
    co_return;
}

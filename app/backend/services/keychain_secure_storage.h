#pragma once

#include "services/secure_storage.h"

// SecureStorage in the platform keychain through QtKeychain: the Credential Manager on
// Windows, the Secret Service on Linux. With no keyring available every operation fails;
// there is no clear-text fallback.
class KeychainSecureStorage : public SecureStorage {
public:
    static inline const QString kDefaultService = QStringLiteral("ZuvoVPN");

    explicit KeychainSecureStorage(QString service = kDefaultService);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString service_;
};

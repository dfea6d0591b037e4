#pragma once

#include "providers/auth_provider.h"
#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "services/network_service.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/device_channel.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zuvo::test {

// One installation of the client: its preferences in a temporary INI file, an in-memory
// secure storage, a device_identity channel that answers a machine identifier, and the
// AuthProvider of the current run. start() is a start of the program: the preferences are
// read back from their file and a new holder with a new session store takes over the same
// storage.
class AuthStateFixture {
public:
    enum class Network { online, offline };

    static inline const QStringList kSessionKeys = {"access_token", "refresh_token", "expires_at",
                                                    "user"};

    explicit AuthStateFixture(QString baseUrl, Network network = Network::online) {
        start(std::move(baseUrl), network);
    }

    AuthProvider& start(QString baseUrl, Network network = Network::online) {
        Preferences::useFile(folder.filePath(QStringLiteral("preferences.ini")));
        // An empty probe host reads as offline at once; localhost resolves without a network.
        const auto probe = std::make_shared<const NetworkService>(
            network == Network::online ? QStringLiteral("localhost") : QString());
        backend = BackendAccess::create({storage, baseUrl, probe});
        auth = backend.auth;
        provider = std::make_unique<AuthProvider>(auth, probe);
        return *provider;
    }

    // The session keys present in the secure storage.
    QStringList sessionKeys() const {
        QStringList present;
        for (const QString& key : kSessionKeys) {
            if (storage->values().contains(key))
                present.append(key);
        }
        return present;
    }

    // A session as an earlier run left it: the tokens, their expiry, the cached user and
    // "remember_me".
    void storeSession(int secondsLeft, bool rememberMe = true,
                      const QString& cachedUser = QStringLiteral(
                          R"({"id":7,"name":"Cached Name","email":"cached@zuvo.test"})")) {
        const QString expiresAt =
            QDateTime::currentDateTime().addSecs(secondsLeft).toString(Qt::ISODateWithMs);
        awaitTask(storage->write(QStringLiteral("access_token"), QStringLiteral("stored-access")));
        awaitTask(
            storage->write(QStringLiteral("refresh_token"), QStringLiteral("stored-refresh")));
        awaitTask(storage->write(QStringLiteral("expires_at"), expiresAt));
        if (!cachedUser.isEmpty())
            awaitTask(storage->write(QStringLiteral("user"), cachedUser));
        Preferences::shared().setBool(AuthProvider::kRememberMeKey, rememberMe);
    }

    std::optional<bool> preference(const QString& key) const {
        return Preferences::shared().getBool(key);
    }

    QTemporaryDir folder;
    DeviceChannel device{DeviceChannel::Answer::machineId};
    std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
    // The clients of the current run, over the storage.
    BackendAccess backend;
    std::shared_ptr<AuthService> auth;
    std::unique_ptr<AuthProvider> provider;
};

} // namespace zuvo::test

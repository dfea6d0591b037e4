/*
 * Signs in at a live backend through the product's own auth service, then returns only the
 * storage, which keeps the session once that service goes out of scope.
 */
#pragma once

#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "services/network_service.h"
#include "testing/await_task.h"

#include <QDateTime>
#include <memory>

namespace zuvo::test {

// A secure storage holding a fresh session of the account at the backend, as the sign-in
// leaves it.
inline std::shared_ptr<InMemorySecureStorage>
signedInStorage(const QString& baseUrl, const QString& email, const QString& password) {
    auto storage = std::make_shared<InMemorySecureStorage>();
    const auto auth =
        BackendAccess::create(
            {storage, baseUrl, std::make_shared<const NetworkService>(QStringLiteral("localhost"))})
            .auth;
    const JsonMap answer =
        awaitTask(auth->signin(QStringLiteral("admin-console-test"), email, password));
    // A missing expiresInMinutes counts as 15, so the access token is taken to expire 900 s from
    // now.
    const qint64 minutes = answer.value("expiresInMinutes", 15);
    // The expiry is absolute: now plus minutes × 60 seconds, e.g. 60 minutes gives one hour from
    // the moment of this call.
    awaitTask(
        auth->setTokens(QString::fromStdString(answer.at("accessToken").get<std::string>()),
                        QDateTime::currentDateTime().addSecs(minutes * 60),
                        QString::fromStdString(answer.at("refreshToken").get<std::string>())));
    return storage;
}

} // namespace zuvo::test

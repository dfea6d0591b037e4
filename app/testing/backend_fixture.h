#pragma once

#include "exceptions/api_exception.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "services/network_service.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/test_http_server.h"

#include <QTemporaryDir>
#include <memory>

namespace zuvo::test {

// The client side wired to a scriptable backend on 127.0.0.1: an in-memory secure store,
// preferences in a temporary INI file, and a probe that resolves localhost (online).
struct BackendFixture {
    QTemporaryDir folder;
    TestHttpServer server;
    std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<const NetworkService> online =
        std::make_shared<const NetworkService>(QStringLiteral("localhost"));
    // The clients as start-up builds them, over one HTTP client.
    BackendAccess access;
    std::shared_ptr<AuthService> auth;
    std::shared_ptr<ApiService> api;

    BackendFixture() {
        Preferences::useFile(folder.filePath(QStringLiteral("preferences.ini")));
        access = BackendAccess::create({storage, server.baseUrl().toString(), online});
        auth = access.auth;
        api = access.api;
    }

    // A session whose access token is usable for the next hour.
    void signIn(const QString& accessToken = QStringLiteral("access-1"),
                const QString& refreshToken = QStringLiteral("refresh-1")) {
        awaitTask(
            auth->setTokens(accessToken, QDateTime::currentDateTime().addSecs(3600), refreshToken));
    }
};

// Arrays nested depth levels deep: "[[...]]".
inline QByteArray nestedArrays(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// A JSON object of exactly size bytes: {"id":1,"pad":"xx...x"}.
inline QByteArray paddedObject(qsizetype size) {
    const QByteArray head = R"({"id":1,"pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Runs the task and hands back the ApiException it must fail with.
template <typename T> ApiException expectApiException(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const ApiException& exception) {
        return exception;
    }
    throw std::runtime_error("the call did not fail with an ApiException");
}

} // namespace zuvo::test

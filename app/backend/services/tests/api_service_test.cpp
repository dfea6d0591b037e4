// The user-side endpoints against a scripted backend: paths, bodies in their order, headers,
// success statuses, list shapes, the session ending on 401, and the selected-server store.
#include "services/device_platform.h"
#include "testing/backend_fixture.h"

#include <QTest>

using namespace zuvo::test;

namespace {

using Call = std::function<QCoro::Task<JsonMap>(ApiService&)>;

// Reduces a list call to its first item, or an empty map when the list is empty, so list endpoints
// fit the same Call type; an empty map then fails the "ok" check in endpoints().
QCoro::Task<JsonMap> firstOf(QCoro::Task<std::vector<JsonMap>> list) {
    const std::vector<JsonMap> items = co_await std::move(list);
    co_return items.empty() ? JsonMap() : items.front();
}

} // namespace

Q_DECLARE_METATYPE(Call)

class ApiServiceTest : public QObject {
    Q_OBJECT

private slots:
    void endpoints_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // Plain literals here: moc misreads raw strings holding "//" or unbalanced braces.
        const QByteArray registrationBody = "{\"device_uid\":\"uid-1\",\"platform\":\"" +
                                            QByteArray(device_platform::kPlatform) +
                                            "\",\"device_uid_source\":\"src\"}";
        // A GET sends no body, so an empty body is expected.
        QTest::newRow("fetchUser")
            << Call([](ApiService& api) { return api.fetchUser(); }) << QByteArray("GET")
            << QByteArray("/api/me") << 200 << QByteArray();
        QTest::newRow("fetchTrafficStats")
            << Call([](ApiService& api) { return api.fetchTrafficStats(); }) << QByteArray("GET")
            << QByteArray("/api/user/stats") << 200 << QByteArray();
        QTest::newRow("fetchUserUsageTotal")
            << Call([](ApiService& api) { return api.fetchUserUsageTotal(); }) << QByteArray("GET")
            << QByteArray("/api/user/usage-total") << 200 << QByteArray();
        QTest::newRow("fetchDeviceUsage")
            << Call([](ApiService& api) { return api.fetchDeviceUsage("uid-1"); })
            << QByteArray("POST") << QByteArray("/api/device/usage") << 200
            << QByteArray(R"({"device_uid":"uid-1"})");
        // Registration accepts both 207 and 201; the body keeps the order device_uid, platform,
        // device_uid_source, with the platform taken from device_platform::kPlatform.
        QTest::newRow("registerDevice answered 207")
            << Call([](ApiService& api) { return api.registerDevice("uid-1", "src"); })
            << QByteArray("POST") << QByteArray("/api/device/register") << 207 << registrationBody;
        QTest::newRow("registerDevice answered 201")
            << Call([](ApiService& api) { return api.registerDevice("uid-1", "src"); })
            << QByteArray("POST") << QByteArray("/api/device/register") << 201 << registrationBody;
        // The server id is sent as a JSON number, not a string.
        QTest::newRow("fetchAccessStatus")
            << Call([](ApiService& api) { return api.fetchAccessStatus("uid-1", 17); })
            << QByteArray("POST") << QByteArray("/api/device/access-status") << 200
            << QByteArray(R"({"device_uid":"uid-1","server_id":17})");
        QTest::newRow("createCheckoutSession")
            << Call([](ApiService& api) {
                   // The arguments are the price, the cancel address and the success address;
                   // addresses are trimmed, and the body orders them price_id, success_url,
                   // cancel_url.
                   return api.createCheckoutSession("price_1", " https://c ", "https://s");
               })
            << QByteArray("POST") << QByteArray("/api/stripe/checkout") << 201
            << QByteArray("{\"price_id\":\"price_1\",\"success_url\":\"https://s\","
                          "\"cancel_url\":\"https://c\"}");
        // A blank or whitespace-only address is left out of the body altogether.
        QTest::newRow("createCheckoutSession without return addresses")
            << Call([](ApiService& api) { return api.createCheckoutSession("price_1", " ", ""); })
            << QByteArray("POST") << QByteArray("/api/stripe/checkout") << 200
            << QByteArray(R"({"price_id":"price_1"})");
        QTest::newRow("fetchPlans")
            << Call([](ApiService& api) { return firstOf(api.fetchPlans()); }) << QByteArray("GET")
            << QByteArray("/api/plans") << 200 << QByteArray();
    }

    void endpoints() {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        BackendFixture backend;
        backend.signIn(QStringLiteral("token-9"));
        // Only the plan list must answer with an array; each other endpoint answers with an
        // object.
        const QByteArray answer = path == "/api/plans" ? R"([{"ok":true}])" : R"({"ok":true})";
        backend.server.on(method, path, ScriptedResponse::json(status, answer));

        // value("ok", false) falls back to false, so a missing or empty answer fails the
        // comparison.
        QCOMPARE(awaitTask(call(*backend.api)).value("ok", false), true);
        const RecordedRequest& request = backend.server.requests().at(0);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-9"));
        QCOMPARE(request.header("X-Authorization"), QByteArray("Bearer token-9"));
    }

    // Without a session, both authorization headers are absent, not sent as a bare "Bearer".
    void withoutSessionRequestsCarryNoToken() {
        BackendFixture backend;
        backend.server.on("GET", "/api/plans", ScriptedResponse::json(200, "[]"));
        QVERIFY(awaitTask(backend.api->fetchPlans()).empty());
        QVERIFY(backend.server.requests().at(0).header("Authorization").isEmpty());
        QVERIFY(backend.server.requests().at(0).header("X-Authorization").isEmpty());
    }

    void listShapes_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // empty: two items come back

        const QByteArray two = R"([{"id":1},{"id":2}])";
        const QString invalidServers =
            QStringLiteral("The server returned invalid VPN server data.");
        // Plans are accepted as a bare array, under "plans" or under "data".
        QTest::newRow("plans, bare array") << QByteArray("/api/plans") << two << QString();
        QTest::newRow("plans, named member")
            << QByteArray("/api/plans") << "{\"plans\":" + two + "}" << QString();
        QTest::newRow("plans, data member")
            << QByteArray("/api/plans") << "{\"data\":" + two + "}" << QString();
        // A "plans" member that is not a list gives the list-level sentence, while a bad element
        // gives the format sentence in the next row.
        QTest::newRow("plans, member not a list")
            << QByteArray("/api/plans") << QByteArray(R"({"plans":{"id":1}})")
            << QStringLiteral("The server returned invalid plan data.");
        QTest::newRow("plans, one element a number")
            << QByteArray("/api/plans") << QByteArray(R"([{"id":1},5])")
            << QStringLiteral("The plans response has an invalid format.");
        QTest::newRow("servers, named member")
            << QByteArray("/api/vpn/servers") << "{\"servers\":" + two + "}" << QString();
        // Servers accept a bare array or "servers", but not "data".
        QTest::newRow("servers refuse data")
            << QByteArray("/api/vpn/servers") << "{\"data\":" + two + "}" << invalidServers;
        QTest::newRow("servers, a string")
            << QByteArray("/api/vpn/servers") << QByteArray(R"("none")") << invalidServers;
        QTest::newRow("servers, element a list")
            << QByteArray("/api/vpn/servers") << QByteArray(R"([[1]])")
            << QStringLiteral("The server list has an invalid format.");
        // With the array and object around it, the 99998 nested arrays bring the depth to 100,000,
        // which fails at reading with the general invalid-data sentence rather than the list
        // sentence.
        QTest::newRow("servers, element nested 100,000 deep")
            << QByteArray("/api/vpn/servers") << "[{\"id\":1,\"flag\":" + nestedArrays(99998) + "}]"
            << QStringLiteral("The server returned invalid data.");
        // History accepts a "data" member but no member named after itself.
        QTest::newRow("history, data member") << QByteArray("/api/account/subscription-history")
                                              << "{\"data\":" + two + "}" << QString();
        QTest::newRow("history has no named member")
            << QByteArray("/api/account/subscription-history") << "{\"history\":" + two + "}"
            << QStringLiteral("The server returned invalid subscription history data.");
        // A null element fails the element check, not the list check.
        QTest::newRow("history, element null")
            << QByteArray("/api/account/subscription-history") << QByteArray("[null]")
            << QStringLiteral("The subscription history has an invalid format.");
    }

    void listShapes() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);

        BackendFixture backend;
        backend.server.on("GET", path, ScriptedResponse::json(200, body));
        // Picks the call by path; all three return the same task type, so one lambda can return
        // any of them.
        const auto fetch = [&] {
            if (path == "/api/plans")
                return backend.api->fetchPlans();
            if (path == "/api/vpn/servers")
                return backend.api->fetchServers();
            return backend.api->fetchSubscriptionHistory();
        };
        if (failure.isEmpty()) {
            const std::vector<JsonMap> items = awaitTask(fetch());
            QCOMPARE(items.size(), std::size_t(2));
            // Checking the second item's id shows the order of the answer is kept.
            QCOMPARE(items[1].value("id", 0), 2);
        } else {
            const ApiException exception = expectApiException(fetch());
            QCOMPARE(int(exception.type()), int(ApiErrorType::malformedResponse));
            QCOMPARE(exception.message(), failure);
        }
    }

    void unauthorizedEndsTheSession() {
        BackendFixture backend;
        backend.signIn();
        // A stored user and server let the 401 check show which keys survive.
        awaitTask(backend.storage->write("user", R"({"id":1})"));
        awaitTask(backend.storage->write("server", R"({"id":3})"));
        backend.server.on("GET", "/api/user/stats",
                          ScriptedResponse::json(401, R"({"message":"Token revoked"})"));

        const ApiException failure = expectApiException(backend.api->fetchTrafficStats());
        QCOMPARE(failure.message(),
                 QStringLiteral("Your session has expired. Please sign in again."));
        // The 401 removes the token and the user but keeps the selected server.
        QCOMPARE(backend.storage->values().keys(), QList<QString>{"server"});
    }

    void registrationConflictShowsTheBackendSentence() {
        BackendFixture backend;
        backend.server.on("POST", "/api/device/register",
                          ScriptedResponse::json(409, R"({"message":"Device limit reached."})"));
        const ApiException failure = expectApiException(backend.api->registerDevice("u", "s"));
        QCOMPARE(failure.message(), QStringLiteral("Device limit reached."));
        // The conflict carries its status 409 along with the backend's sentence.
        QCOMPARE(failure.statusCode(), std::optional<int>(409));
    }

    // The status is read for the log line only after the answer was found well-formed.
    void registrationStatusNestedTooDeep() {
        BackendFixture backend;
        backend.server.on("POST", "/api/device/register",
                          ScriptedResponse::json(200, "{\"device_id\":1,\"registration_status\":" +
                                                          nestedArrays(100000) + "}"));
        const ApiException failure = expectApiException(backend.api->registerDevice("u", "s"));
        QCOMPARE(int(failure.type()), int(ApiErrorType::malformedResponse));
        QCOMPARE(failure.message(), QStringLiteral("The server returned invalid data."));
    }

    void selectedServerRoundTrips() {
        BackendFixture backend;
        // With nothing stored, getServer gives no server rather than failing.
        QCOMPARE(awaitTask(backend.api->getServer()), std::nullopt);
        VpnServer server;
        server.id = 17;
        server.name = QStringLiteral("Frankfurt");
        server.host = QStringLiteral("de1.example");
        server.port = 443;
        awaitTask(backend.api->setServer(server));
        QVERIFY(
            backend.storage->values().value("server").startsWith(R"({"id":17,"name":"Frankfurt")"));
        QCOMPARE(awaitTask(backend.api->getServer()), std::optional<VpnServer>(server));
    }

    void damagedStoredServerIsRemoved_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("removed");
        // A blank value counts as nothing stored and is left in place; each damaged value is
        // deleted after it fails to read.
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("not JSON") << "{\"id\":" << true;
        QTest::newRow("not an object") << "[17]" << true;
        QTest::newRow("fails the model") << R"({"latency":"slow"})" << true;
        QTest::newRow("nested too deep")
            << QString::fromLatin1("{\"id\":1,\"name\":" + nestedArrays(100000) + "}") << true;
    }

    void damagedStoredServerIsRemoved() {
        QFETCH(QString, stored);
        QFETCH(bool, removed);

        BackendFixture backend;
        awaitTask(backend.storage->write("server", stored));
        QCOMPARE(awaitTask(backend.api->getServer()), std::nullopt);
        QCOMPARE(backend.storage->values().contains("server"), !removed);
    }

    void storageFailureWhileSavingTheServer() {
        BackendFixture backend;
        // setFailing makes storage writes fail, and the failure is reported as unknown with the
        // save sentence.
        backend.storage->setFailing(true);
        const ApiException failure = expectApiException(backend.api->setServer(VpnServer{}));
        QCOMPARE(int(failure.type()), int(ApiErrorType::unknown));
        QCOMPARE(failure.message(), QStringLiteral("Failed to save the selected server."));
    }
};

QTEST_GUILESS_MAIN(ApiServiceTest)
#include "api_service_test.moc"

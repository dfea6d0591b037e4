// What the administration client puts on the wire and how it reads answers the reference
// backend never gives: query order and encoding, headers and bodies, the success ranges, the
// two fallback sentences, the time limit and answers of the wrong shape.
#include "model/model_parse_error.h"
#include "services/admin_api_service.h"
#include "testing/backend_fixture.h"

#include <QTest>

using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

using AdminApi = std::shared_ptr<AdminApiService>;
using Call = std::function<QCoro::Task<>(AdminApi)>;

// Awaits a task of any result type and drops its value, so operations that return a user, a
// device, a page or a list all fit the single Call signature; a failure thrown by the awaited task
// still reaches the test.
template <typename Result> QCoro::Task<> ignore(QCoro::Task<Result> task) {
    co_await std::move(task);
}

// Smallest bodies that parse as a device and as a user; the success rows await the whole call, so
// an answer that failed the model would fail the row.
const QByteArray kDevice = R"({"id": 5, "device_uid": "d-5"})";
const QByteArray kUser = R"({"id": 4, "code": "AB12"})";

} // namespace

// Registering the Call type lets QTest carry the lambdas in a data column and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(Call)

class AdminApiWireTest : public QObject {
    Q_OBJECT

    // A service over the fixture's store and scripted server; the session is signed in.
    static AdminApi serviceFor(BackendFixture& fixture,
                               std::chrono::milliseconds limit = AdminApiService::kRequestTimeout) {
        // The token is stored before the service is built; every row of requests() then expects it
        // as "Bearer admin-token" in both authorization headers.
        fixture.signIn(QStringLiteral("admin-token"));
        // Only the admin service is kept; the fifth value is the admin time limit, which
        // anUnansweredRequestEndsAtTheTimeLimit shortens to 300ms while the general client keeps
        // ApiClient::kRequestTimeout.
        return BackendAccess::create({fixture.storage, fixture.server.baseUrl().toString(),
                                      fixture.online, ApiClient::kRequestTimeout, limit})
            .admin;
    }

private slots:
    // A row gives the call, the method and path the server answers on, the exact query and body
    // expected, and the scripted status and answer; the statuses 201, 202, 204 and 299 check that
    // success is a range, not only 200.
    void requests_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        const auto row = [](const char* name, Call call, QByteArray method, QByteArray path,
                            QByteArray query, QByteArray body, int status, QByteArray answer) {
            QTest::newRow(name) << call << method << path << query << body << status << answer;
        };

        // The search is percent-encoded from UTF-8 with "+", "&", "=", "/" and "%" escaped and
        // spaces as %20; for example "é" becomes %C3%A9 and "%" becomes %25, and the parameters
        // keep the order page, pageSize, search, sortBy, sortDir.
        row(
            "fetchUsers with a search of reserved characters",
            [](AdminApi api) { return ignore(api->fetchUsers(3, 25, "a+b & c=d/é%")); }, "GET",
            "/api/admin/users",
            "page=3&pageSize=25&search=a%2Bb%20%26%20c%3Dd%2F%C3%A9%25"
            "&sortBy=id&sortDir=desc",
            "", 200, "{}");
        // With only a page given, the query still names pageSize=10, an empty "search=" and
        // sorting by id descending.
        row(
            "fetchDevices", [](AdminApi api) { return ignore(api->fetchDevices(2)); }, "GET",
            "/api/admin/devices", "page=2&pageSize=10&search=&sortBy=id&sortDir=desc", "", 200,
            "{}");
        // With no arguments the plan list asks for page 1 with the same defaults.
        row(
            "fetchPlans", [](AdminApi api) { return ignore(api->fetchPlans()); }, "GET",
            "/api/admin/plans", "page=1&pageSize=10&search=&sortBy=id&sortDir=desc", "", 200, "{}");
        // Audit logs take another query: per_page fixed at 20 before page, with no search or sort.
        row(
            "fetchAuditLogs", [](AdminApi api) { return ignore(api->fetchAuditLogs(4)); }, "GET",
            "/api/admin/audit-logs/paginate-last", "per_page=20&page=4", "", 200, "{}");
        // The server list is not paged: no query at all, and the scripted answer is a bare array.
        row(
            "fetchServers", [](AdminApi api) { return ignore(api->fetchServers()); }, "GET",
            "/api/admin/servers", "", "", 200, "[]");
        // The body keeps the keys in the order given, not sorted, and is written compactly without
        // spaces.
        row(
            "createUser in the order given",
            [](AdminApi api) {
                return ignore(api->createUser({{"code", "AB12"}, {"active", true}, {"a", 1}}));
            },
            "POST", "/api/admin/users", "", R"({"code":"AB12","active":true,"a":1})", 201, kUser);
        // An action with no payload still sends "{}", while the GET and DELETE rows send no body.
        row(
            "toggleUserActive", [](AdminApi api) { return ignore(api->toggleUserActive(4)); },
            "POST", "/api/admin/users/4/toggle-active", "", "{}", 200, kUser);
        // The arguments are the notes, the plan id and the user id; the user id goes into the
        // path, and the body adds a fixed "status":"active" between plan_id and notes.
        row(
            "assignPlanToUser",
            [](AdminApi api) { return ignore(api->assignPlanToUser("by admin", 2, 4)); }, "POST",
            "/api/admin/users/4/assign-plan", "",
            R"({"plan_id":2,"status":"active","notes":"by admin"})", 202, "{}");
        // The fields given are sent unchanged as the PUT body.
        row(
            "updateDevice",
            [](AdminApi api) {
                return ignore(api->updateDevice(5, {{"x", 1}}));
            },
            "PUT", "/api/admin/devices/5", "", R"({"x":1})", 200, kDevice);
        row(
            "attachUserToDevice",
            [](AdminApi api) { return ignore(api->attachUserToDevice(5, 4)); }, "POST",
            "/api/admin/devices/5/attach-user", "", R"({"user_id":4})", 200, kDevice);
        row(
            "detachUserFromDevice",
            [](AdminApi api) { return ignore(api->detachUserFromDevice(5)); }, "POST",
            "/api/admin/devices/5/detach-user", "", "{}", 200, kDevice);
        // 299 is the top edge of the 2xx range and still counts as success.
        row(
            "resetDeviceTraffic", [](AdminApi api) { return ignore(api->resetDeviceTraffic(5)); },
            "POST", "/api/admin/devices/5/reset-traffic", "", "{}", 299, kDevice);
        // deleteServer already returns a task with no result, so it needs no ignore; a 204 with an
        // empty body succeeds.
        row(
            "deleteServer answered 204", [](AdminApi api) { return api->deleteServer(7); },
            "DELETE", "/api/admin/servers/7", "", "", 204, "");
        // A delete answered 200 does not read its body, so text that is not JSON fails nothing.
        row(
            "deletePlan answered 200 with a body", [](AdminApi api) { return api->deletePlan(8); },
            "DELETE", "/api/admin/plans/8", "", "", 200, "not even JSON");
    }

    void requests() {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);

        // A fresh fixture for each row keeps the recorded requests of one row apart from the next.
        BackendFixture fixture;
        fixture.server.on(method, path, ScriptedResponse::json(status, answer));
        awaitTask(call(serviceFor(fixture)));

        // Exactly one request arrives, so the call neither retries nor sends anything before it.
        QCOMPARE(fixture.server.requests().size(), 1);
        const RecordedRequest& request = fixture.server.requests().front();
        QCOMPARE(request.query, query);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer admin-token"));
        QCOMPARE(request.header("X-Authorization"), QByteArray("Bearer admin-token"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Content-Type is expected even on GET and DELETE rows, whose body is empty.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // Statuses outside an operation's success range, with and without the backend's sentence.
    void failures_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        const auto fetch = [](AdminApi api) {
            return ignore(api->fetchPlans());
        };
        const auto remove = [](AdminApi api) {
            return api->deleteDevice(5);
        };
        const auto validation = int(ApiErrorType::validation);

        // 201 lies outside a GET's success range, so even a readable body fails as
        // serverUnavailable with the general sentence.
        QTest::newRow("GET answered 201")
            << Call(fetch) << QByteArray("GET") << QByteArray("/api/admin/plans") << 201
            << QByteArray(R"({"data": []})") << int(ApiErrorType::serverUnavailable)
            << "Something went wrong. Please wait and try again.";
        // A 4xx whose body is not JSON has no sentence to show, so a fetch falls back to "Request
        // failed.".
        QTest::newRow("GET 422 without a sentence")
            << Call(fetch) << QByteArray("GET") << QByteArray("/api/admin/plans") << 422
            << QByteArray("<html>oops</html>") << validation << "Request failed.";
        // A delete with no body to read falls back to the other sentence, "Delete failed.".
        QTest::newRow("DELETE 404 without a sentence")
            << Call(remove) << QByteArray("DELETE") << QByteArray("/api/admin/devices/5") << 404
            << QByteArray() << validation << "Delete failed.";
        // When the body carries a "message", that sentence is shown instead of the fallback.
        QTest::newRow("DELETE 409 with a sentence")
            << Call(remove) << QByteArray("DELETE") << QByteArray("/api/admin/devices/5") << 409
            << QByteArray(R"({"message": "In use."})") << validation << "In use.";
        // With no "message", the sentence listed under the field in "errors" is shown.
        QTest::newRow("POST 422 with field errors")
            << Call([](AdminApi api) { return ignore(api->createPlan(JsonMap::object())); })
            << QByteArray("POST") << QByteArray("/api/admin/plans") << 422
            << QByteArray(R"({"errors": {"name": ["The name field is required."]}})") << validation
            << "The name field is required.";
        // The status is not what fails here: a toggle must return a user, and an empty 204 body
        // becomes malformedResponse.
        QTest::newRow("POST 204 without a body")
            << Call([](AdminApi api) { return ignore(api->toggleUserActive(4)); })
            << QByteArray("POST") << QByteArray("/api/admin/users/4/toggle-active") << 204
            << QByteArray() << int(ApiErrorType::malformedResponse)
            << "The server returned an empty response.";
        // The server list must be a bare array; an object wrapping a list is rejected.
        QTest::newRow("server list not a list")
            << Call([](AdminApi api) { return ignore(api->fetchServers()); }) << QByteArray("GET")
            << QByteArray("/api/admin/servers") << 200 << QByteArray(R"({"servers": []})")
            << int(ApiErrorType::malformedResponse) << "The server returned invalid data.";
        // A 200 whose body is not JSON is reported as invalid data, not as a status failure.
        QTest::newRow("page not JSON")
            << Call(fetch) << QByteArray("GET") << QByteArray("/api/admin/plans") << 200
            << QByteArray("<html></html>") << int(ApiErrorType::malformedResponse)
            << "The server returned invalid data.";
    }

    void failures() {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, type);
        QFETCH(QString, message);

        BackendFixture fixture;
        fixture.server.on(method, path, ScriptedResponse::json(status, answer));
        // expectApiException awaits the task and returns the ApiException it threw.
        const ApiException failure = expectApiException(call(serviceFor(fixture)));
        QCOMPARE(int(failure.type()), type);
        QCOMPARE(failure.message(), message);
        // Answers that cannot be read fail as on the user side, where only statuses are carried.
        if (failure.type() != ApiErrorType::malformedResponse)
            QCOMPARE(failure.statusCode(), std::optional<int>(status));
        // No status in these rows ends the session, 4xx included; only 401 removes the stored
        // token.
        QVERIFY(fixture.storage->values().contains(AuthService::kAccessTokenKey));
    }

    // The page is valid JSON, but the second item has its id as a string; this surfaces as
    // ModelParseError, not as an ApiException, so a caller of fetchDevices meets both kinds.
    void aPageOfTheWrongShapeFailsToLoad() {
        BackendFixture fixture;
        fixture.server.on("GET", "/api/admin/devices",
                          ScriptedResponse::json(200, R"({"data": [{"id": 1}, {"id": "2"}]})"));
        QVERIFY_THROWS_EXCEPTION(ModelParseError, awaitTask(serviceFor(fixture)->fetchDevices(1)));
    }

    // A 401 replaces the backend's own sentence with the fixed session sentence and empties the
    // store; here signIn had stored only the token.
    void a401EndsTheStoredSession() {
        BackendFixture fixture;
        fixture.server.on("GET", "/api/admin/servers",
                          ScriptedResponse::json(401, R"({"message": "Token expired."})"));
        const ApiException failure = expectApiException(serviceFor(fixture)->fetchServers());
        QCOMPARE(failure.message(),
                 QStringLiteral("Your session has expired. Please sign in again."));
        QVERIFY(fixture.storage->values().isEmpty());
    }

    // A backend that takes the request and never answers does not keep a page waiting.
    void anUnansweredRequestEndsAtTheTimeLimit() {
        BackendFixture fixture;
        // neverAnswer makes the server accept the request and stay silent, so only the 300ms limit
        // given to serviceFor can end the call.
        ScriptedResponse silence = ScriptedResponse::json(200, "[]");
        silence.neverAnswer = true;
        fixture.server.on("GET", "/api/admin/servers", silence);
        const ApiException failure = expectApiException(serviceFor(fixture, 300ms)->fetchServers());
        QCOMPARE(failure.type(), ApiErrorType::timeout);
        QCOMPARE(failure.message(),
                 QStringLiteral("The server is taking too long to respond. Please try again."));
    }

    // A page that is closed while its call runs: the call still ends, and nothing it touches
    // has gone.
    void aCallOutlivesItsService() {
        BackendFixture fixture;
        ScriptedResponse slow = ScriptedResponse::json(200, kDevice);
        // The 100ms delay keeps the request in flight while the test drops its handle.
        slow.delay = 100ms;
        fixture.server.on("POST", "/api/admin/devices/5/reset-traffic", slow);
        AdminApi api = serviceFor(fixture);
        QCoro::Task<AdminDevice> running = api->resetDeviceTraffic(5);
        // The test's only reference to the service goes here; the call must still finish and parse
        // the device, so it cannot depend on that handle.
        api.reset();
        QCOMPARE(awaitTask(std::move(running)).deviceUid, QStringLiteral("d-5"));
    }
};

// Runs the tests without a GUI; the awaited network calls still need the core event loop this
// provides.
QTEST_GUILESS_MAIN(AdminApiWireTest)
#include "admin_api_wire_test.moc"

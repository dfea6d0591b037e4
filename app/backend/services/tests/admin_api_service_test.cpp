// The administration client against the reference backend: lists paged forward and back and
// searched, every change and action with its typed answer and its audit-log entry, and the
// backend's refusals as the failures a page receives.
#include "exceptions/api_exception.h"
#include "services/admin_api_service.h"
#include "services/api_error_mapper.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "testing/await_task.h"
#include "testing/reference_backend.h"

#include <QTest>
#include <functional>

using namespace zuvo::test;

namespace {

using AdminApi = std::shared_ptr<AdminApiService>;

// What a change must leave as the newest audit entry: one member of its change records before
// and after (none: that record is absent), and the same member as the typed answer shows it.
struct AuditedChange {
    // The audit action expected on the newest log entry, such as "created" or "traffic_reset".
    std::string action;
    std::string auditableType;
    qint64 auditableId = 0;
    // The one member looked up in both the old and the new record of the entry, and in the typed
    // answer.
    std::string key;
    std::optional<JsonMap> oldValue;
    std::optional<JsonMap> newValue;
    // Left empty by the deletions, which have no typed answer; everyChangeIsAudited then skips
    // comparing the answer with newValue.
    std::optional<JsonMap> answered;
};

using Change = std::function<QCoro::Task<AuditedChange>(AdminApi)>;
using Call = std::function<QCoro::Task<>(AdminApi)>;

// Uses at rather than value, so the member must be present in the record's JSON.
JsonMap member(const JsonMap& object, const std::string& key) {
    return object.at(key);
}

// Bodies are built outside coroutines: GCC 12 miscompiles braced lists inside them.
JsonMap body(const char* json) {
    return JsonMap::parse(json);
}

// A one-member object, e.g. body("user_id", 7) gives {"user_id": 7}; used as the extra fields of
// newDevice.
JsonMap body(const char* key, JsonMap value) {
    return {{key, std::move(value)}};
}

// A plain user on no plan: the audit rows rely on these defaults as the "before" values, "active"
// true for the toggle and "subscription" "free" for the plan assignment.
QCoro::Task<AdminUser> newUser(AdminApi api, std::string code) {
    return api->createUser({{"code", code},
                            {"active", true},
                            {"is_admin", false},
                            {"plan_id", nullptr},
                            {"subscription", "free"}});
}

QCoro::Task<AdminDevice> newDevice(AdminApi api, std::string uid,
                                   JsonMap extra = JsonMap::object()) {
    // The extra fields are merged into this body, so a caller can add fields such as
    // download_bytes or user_id to the created device.
    JsonMap body{{"device_uid", uid}, {"platform", "windows"}};
    body.update(extra);
    return api->createDevice(std::move(body));
}

// Port 443 is the old value the updateServer row expects, and the name is what the create and
// delete rows look up in the audit records.
QCoro::Task<AdminVpnServer> newServer(AdminApi api, std::string name) {
    return api->createServer({{"name", name},
                              {"host", "edge.zuvo-vpn.example"},
                              {"port", 443},
                              {"server_Payment_type", "free"},
                              {"public", true},
                              {"available", true}});
}

// price_cents 100 is the old value in the updatePlan row, and interval "month" is what the paging
// test reads back.
QCoro::Task<AdminPlan> newPlan(AdminApi api, std::string key) {
    return api->createPlan(
        {{"key", key}, {"name", "Plan " + key}, {"price_cents", 100}, {"interval", "month"}});
}

// A present expectation from any JSON value; a string literal becomes a JSON string, e.g.
// value("free") dumps as "free" with its quotes.
std::optional<JsonMap> value(JsonMap json) {
    return json;
}

// Numbers go through qint64, so expected and answered numbers dump as the same integer text, e.g.
// id(443) and id(updated.port) both give 443.
std::optional<JsonMap> id(qint64 number) {
    return JsonMap(number);
}

// Marks a record the audit entry must not have at all, such as the old values of a creation or the
// new values of a deletion.
constexpr std::nullopt_t absent = std::nullopt;

// Drops a call's typed record so every operation fits Call's QCoro::Task<>; the delete calls
// already return that type and are passed without it.
template <typename Record> QCoro::Task<> ignore(QCoro::Task<Record> task) {
    co_await std::move(task);
}

// JSON is compared through its dump, so a failing QCOMPARE prints both sides as readable text.
QString text(const JsonMap& value) {
    return QString::fromStdString(value.dump());
}

QString text(const std::optional<JsonMap>& json) {
    // Absence dumps as "(absent)", distinct from a JSON null which dumps as null, so
    // value(nullptr) and absent never compare equal.
    return json ? text(*json) : QStringLiteral("(absent)");
}

} // namespace

// Registers the std::function types so QTest::addColumn and QFETCH can carry them as data-driven
// columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Call)

class AdminApiServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceBackend> backend_;
    std::shared_ptr<const NetworkService> online_ =
        std::make_shared<const NetworkService>(QStringLiteral("localhost"));
    // Kept beside user_ so the refusal test can check that the non-administrator session survives
    // a 403.
    std::shared_ptr<InMemorySecureStorage> userStorage_;
    AdminApi admin_;
    AdminApi user_;

    // Each call builds a fresh BackendAccess over the given store and keeps only its admin client;
    // its session is whatever the store holds.
    AdminApi serviceOver(std::shared_ptr<SecureStorage> storage) const {
        return BackendAccess::create({std::move(storage), backend_->baseUrl(), online_}).admin;
    }

    // A service whose store holds a fresh session of the account.
    AdminApi signedIn(const QString& email, const QString& password,
                      std::shared_ptr<InMemorySecureStorage> storage) const {
        const auto auth = BackendAccess::create({storage, backend_->baseUrl(), online_}).auth;
        // Signs in through the auth client of a separate BackendAccess over the same store, so the
        // tokens it stores are the ones the admin client built afterwards uses.
        const JsonMap answer =
            awaitTask(auth->signin(QStringLiteral("admin-console-test"), email, password));
        // The answer's lifetime in minutes, 15 when absent; e.g. 15 gives an expiry 900 seconds
        // from now.
        const qint64 minutes = answer.value("expiresInMinutes", 15);
        awaitTask(
            auth->setTokens(QString::fromStdString(answer.at("accessToken").get<std::string>()),
                            QDateTime::currentDateTime().addSecs(minutes * 60),
                            QString::fromStdString(answer.at("refreshToken").get<std::string>())));
        return serviceOver(storage);
    }

private slots:
    // One backend serves every test, so records pile up across tests; each test therefore uses its
    // own codes, keys and search terms.
    void initTestCase() {
        backend_ = std::make_unique<ReferenceBackend>();
        admin_ = signedIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword,
                          std::make_shared<InMemorySecureStorage>());
        userStorage_ = std::make_shared<InMemorySecureStorage>();
        user_ =
            signedIn(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword, userStorage_);
    }

    void listsPageForwardAndBackWithinASearch() {
        std::vector<qint64> userIds;
        for (const char* code : {"PAGER-1", "PAGER-2", "PAGER-3"})
            userIds.push_back(awaitTask(newUser(admin_, code)).id);
        // Results come newest first: with three matches and two per page, page 1 holds PAGER-3 and
        // PAGER-2 and the last page is 2; the lower-case search still finds the upper-case codes.
        const auto first = awaitTask(admin_->fetchUsers(1, 2, QStringLiteral("pager-")));
        QCOMPARE(first.items.size(), 2u);
        QCOMPARE(first.items[0].id, userIds[2]);
        QCOMPARE(first.items[1].id, userIds[1]);
        QCOMPARE(first.items[0].code, std::optional<QString>("PAGER-3"));
        QVERIFY(first.items[0].active);
        QCOMPARE(first.currentPage, 1);
        QCOMPARE(first.lastPage, 2);
        QVERIFY(first.hasNext() && !first.hasPrevious());
        const auto second = awaitTask(admin_->fetchUsers(2, 2, QStringLiteral("pager-")));
        QCOMPARE(second.items.size(), 1u);
        QCOMPARE(second.items[0].id, userIds[0]);
        QVERIFY(second.hasPrevious() && !second.hasNext());
        // Asking again for the same page gives an equal page, fields and paging included.
        QCOMPARE(awaitTask(admin_->fetchUsers(1, 2, QStringLiteral("pager-"))), first);

        // Eleven devices with a page size of 10 leave one on page 2, the oldest, pager-device-0.
        for (int i = 0; i < 11; ++i)
            awaitTask(newDevice(admin_, "pager-device-" + std::to_string(i)));
        const auto devices = awaitTask(admin_->fetchDevices(2, QStringLiteral("pager-device")));
        QCOMPARE(devices.items.size(), 1u);
        QCOMPARE(devices.items[0].deviceUid, QStringLiteral("pager-device-0"));
        QCOMPARE(devices.lastPage, 2);
        QCOMPARE(awaitTask(admin_->fetchDevices(1, QStringLiteral("pager-device"))).items.size(),
                 10u);

        for (const char* key : {"pager-a", "pager-b", "pager-c"})
            awaitTask(newPlan(admin_, key));
        // Three plans at two per page leave only the oldest, pager-a, on page 2.
        const auto plans = awaitTask(admin_->fetchPlans(2, 2, QStringLiteral("pager-")));
        QCOMPARE(plans.items.size(), 1u);
        QCOMPARE(plans.items[0].key, QStringLiteral("pager-a"));
        QCOMPARE(plans.items[0].interval, std::optional<QString>("month"));

        // A search with no match still reports one last page, not zero.
        const auto nothing = awaitTask(admin_->fetchUsers(1, 10, QStringLiteral("no-such-user")));
        QVERIFY(nothing.items.empty());
        QCOMPARE(nothing.lastPage, 1);
    }

    // Texts the query language gives a meaning to arrive as the text searched for.
    void searchTextIsSentAsText() {
        // The name holds characters that carry meaning in a query string, such as +, &, %, = and
        // #; the user is found only if the whole text reaches the backend unchanged.
        const QString name = QStringLiteral("Zoë + Co & 50%_off=#1?");
        const AdminUser created = awaitTask(admin_->createUser(
            {{"code", "SEARCH-TEXT"}, {"name", name.toStdString()}, {"subscription", "free"}}));
        // A second user whose code resembles the name must not turn up, so exactly one match is
        // expected.
        awaitTask(newUser(admin_, "ZOE-CO-50"));
        const auto found = awaitTask(admin_->fetchUsers(1, 10, name));
        QCOMPARE(found.items.size(), 1u);
        QCOMPARE(found.items[0].id, created.id);
        QCOMPARE(found.items[0].name, name);
    }

    void theWholeServerListAtOnce() {
        const std::vector<AdminVpnServer> servers = awaitTask(admin_->fetchServers());
        // The reference backend starts with servers of its own and other tests add more, so only a
        // lower bound is checked.
        QVERIFY(servers.size() >= 7);
        const auto germany = std::find_if(servers.begin(), servers.end(),
                                          [](const auto& s) { return s.country == "Germany"; });
        QVERIFY(germany != servers.end());
        QCOMPARE(germany->port, 443);
        QCOMPARE(germany->serverPaymentType, QStringLiteral("free"));
        QVERIFY(germany->isPublic && germany->available);
        QCOMPARE(germany->security, QStringLiteral("reality"));
    }

    // Each row makes one change and returns what the newest audit entry must then record.
    void everyChangeIsAudited_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("createUser") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminUser user = co_await newUser(api, "AUDIT-CREATE");
            co_return AuditedChange{"created",
                                    "User",
                                    user.id,
                                    "code",
                                    absent,
                                    value("AUDIT-CREATE"),
                                    value(member(user.toJson(), "code"))};
        });
        QTest::newRow("toggleUserActive") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminUser user = co_await newUser(api, "AUDIT-TOGGLE");
            const AdminUser toggled = co_await api->toggleUserActive(user.id);
            co_return AuditedChange{"updated",
                                    "User",
                                    user.id,
                                    "active",
                                    value(true),
                                    value(false),
                                    value(toggled.active)};
        });
        QTest::newRow("assignPlanToUser") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminUser user = co_await newUser(api, "AUDIT-ASSIGN");
            const JsonMap answer =
                co_await api->assignPlanToUser(QStringLiteral("Assigned by admin"), 2, user.id);
            co_return AuditedChange{"plan_assigned",
                                    "User",
                                    user.id,
                                    "subscription",
                                    value("free"),
                                    value("active"),
                                    value(answer.at("user").at("subscription"))};
        });
        QTest::newRow("createDevice") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminDevice device = co_await newDevice(api, "audit-create");
            co_return AuditedChange{"created",
                                    "Device",
                                    device.id,
                                    "device_uid",
                                    absent,
                                    value("audit-create"),
                                    value(device.deviceUid.toStdString())};
        });
        QTest::newRow("updateDevice") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminDevice device = co_await newDevice(api, "audit-update");
            const AdminDevice updated = co_await api->updateDevice(
                device.id, body(R"({"platform": "linux", "active": false})"));
            co_return AuditedChange{"updated",
                                    "Device",
                                    device.id,
                                    "platform",
                                    value("windows"),
                                    value("linux"),
                                    value(updated.platform->toStdString())};
        });
        QTest::newRow("resetDeviceTraffic")
            << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
                   const AdminDevice device =
                       co_await newDevice(api, "audit-reset", body(R"({"download_bytes": 5000})"));
                   const AdminDevice reset = co_await api->resetDeviceTraffic(device.id);
                   co_return AuditedChange{"traffic_reset",        "Device", device.id,
                                           "download_bytes",       id(5000), id(0),
                                           id(reset.downloadBytes)};
               });
        QTest::newRow("attachUserToDevice")
            << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
                   const AdminUser user = co_await newUser(api, "AUDIT-ATTACH");
                   const AdminDevice device = co_await newDevice(api, "audit-attach");
                   const AdminDevice attached =
                       co_await api->attachUserToDevice(device.id, user.id);
                   co_return AuditedChange{"user_attached",
                                           "Device",
                                           device.id,
                                           "user_id",
                                           value(nullptr),
                                           id(user.id),
                                           value(member(attached.toJson(), "user_id"))};
               });
        QTest::newRow("detachUserFromDevice")
            << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
                   const AdminUser user = co_await newUser(api, "AUDIT-DETACH");
                   // The device is created already attached, so the detach has a user id to record
                   // as the old value.
                   const AdminDevice device =
                       co_await newDevice(api, "audit-detach", body("user_id", user.id));
                   const AdminDevice detached = co_await api->detachUserFromDevice(device.id);
                   co_return AuditedChange{"user_detached",
                                           "Device",
                                           device.id,
                                           "user_id",
                                           id(user.id),
                                           value(nullptr),
                                           value(member(detached.toJson(), "user_id"))};
               });
        QTest::newRow("deleteDevice") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminDevice device = co_await newDevice(api, "audit-delete");
            co_await api->deleteDevice(device.id);
            co_return AuditedChange{
                "deleted", "Device",    device.id, "device_uid", value("audit-delete"),
                absent,    std::nullopt};
        });
        QTest::newRow("createServer") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminVpnServer server = co_await newServer(api, "Audit create");
            co_return AuditedChange{"created",
                                    "Server",
                                    server.id,
                                    "name",
                                    absent,
                                    value("Audit create"),
                                    value(server.name.toStdString())};
        });
        QTest::newRow("updateServer") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminVpnServer server = co_await newServer(api, "Audit update");
            const AdminVpnServer updated = co_await api->updateServer(
                server.id, body(R"({"port": 8443, "ssh_timeout": "30"})"));
            co_return AuditedChange{"updated", "Server", server.id,       "port",
                                    id(443),   id(8443), id(updated.port)};
        });
        QTest::newRow("deleteServer") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminVpnServer server = co_await newServer(api, "Audit delete");
            co_await api->deleteServer(server.id);
            co_return AuditedChange{
                "deleted", "Server",    server.id, "name", value("Audit delete"),
                absent,    std::nullopt};
        });
        QTest::newRow("createPlan") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminPlan plan = co_await newPlan(api, "audit-create");
            co_return AuditedChange{"created",
                                    "Plan",
                                    plan.id,
                                    "key",
                                    absent,
                                    value("audit-create"),
                                    value(plan.key.toStdString())};
        });
        QTest::newRow("updatePlan") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminPlan plan = co_await newPlan(api, "audit-update");
            const AdminPlan updated =
                co_await api->updatePlan(plan.id, body(R"({"price_cents": 250})"));
            co_return AuditedChange{"updated",
                                    "Plan",
                                    plan.id,
                                    "price_cents",
                                    id(100),
                                    id(250),
                                    id(updated.priceCents)};
        });
        QTest::newRow("deletePlan") << Change([](AdminApi api) -> QCoro::Task<AuditedChange> {
            const AdminPlan plan = co_await newPlan(api, "audit-delete");
            co_await api->deletePlan(plan.id);
            co_return AuditedChange{"deleted", "Plan",      plan.id, "key", value("audit-delete"),
                                    absent,    std::nullopt};
        });
    }

    void everyChangeIsAudited() {
        QFETCH(Change, change);
        const AuditedChange expected = awaitTask(change(admin_));
        // The typed answer must agree with what the audit recorded as the new value; deletions
        // have no answer and skip this.
        if (expected.answered)
            QCOMPARE(text(expected.answered), text(expected.newValue));

        // The change was the last call made, so the newest entry on page 1 must be its own.
        const auto log = awaitTask(admin_->fetchAuditLogs(1));
        QVERIFY(!log.items.empty());
        const AdminAuditLog& entry = log.items.front();
        QCOMPARE(entry.action.value_or("(absent)"), QString::fromStdString(expected.action));
        QCOMPARE(entry.auditableType.value_or("(absent)"),
                 QString::fromStdString(expected.auditableType));
        QCOMPARE(text(entry.auditableId), text(JsonMap(expected.auditableId)));
        // The test calls come from the same machine as the reference backend, so the logged
        // address is the loopback one.
        QCOMPARE(entry.ipAddress, std::optional<QString>("127.0.0.1"));
        QVERIFY(entry.userId && entry.createdAt);
        // An absent record stays absent, while a present record without the key reads as the
        // default JsonMap(), so the two cases stay apart in the comparison.
        const auto recorded = [&](const std::optional<JsonMap>& values) {
            return values ? std::optional<JsonMap>(values->value(expected.key, JsonMap()))
                          : std::nullopt;
        };
        QCOMPARE(text(recorded(entry.oldValues)), text(expected.oldValue));
        QCOMPARE(text(recorded(entry.newValues)), text(expected.newValue));
    }

    void auditLogPagesNewestFirst() {
        std::vector<qint64> userIds;
        // Twenty-one creations give one more entry than a full first page: page 1 runs from
        // userIds[20] down to userIds[1], and page 2 starts with userIds[0].
        for (int i = 0; i < 21; ++i)
            userIds.push_back(awaitTask(newUser(admin_, "AUDIT-PAGE-" + std::to_string(i))).id);
        const auto first = awaitTask(admin_->fetchAuditLogs(1));
        QCOMPARE(first.items.size(), std::size_t(AdminApiService::kAuditLogsPerPage));
        QVERIFY(first.hasNext() && !first.hasPrevious());
        QCOMPARE(text(first.items.front().auditableId), text(JsonMap(userIds[20])));
        QCOMPARE(text(first.items.back().auditableId), text(JsonMap(userIds[1])));
        const auto second = awaitTask(admin_->fetchAuditLogs(2));
        QCOMPARE(second.currentPage, 2);
        QVERIFY(second.hasPrevious());
        QCOMPARE(text(second.items.front().auditableId), text(JsonMap(userIds[0])));
    }

    // A signed-in account without the administrator role gets the backend's own sentence for
    // every operation, and keeps its session.
    void refusedToAUserWithoutTheRole_data() {
        QTest::addColumn<Call>("call");
        // Registers one row per operation under the operation's name.
        const auto row = [](const char* name, Call call) {
            QTest::newRow(name) << call;
        };
        row("fetchUsers", [](AdminApi api) { return ignore(api->fetchUsers(1)); });
        row("fetchDevices", [](AdminApi api) { return ignore(api->fetchDevices(1)); });
        row("fetchPlans", [](AdminApi api) { return ignore(api->fetchPlans()); });
        row("fetchAuditLogs", [](AdminApi api) { return ignore(api->fetchAuditLogs(1)); });
        row("fetchServers", [](AdminApi api) { return ignore(api->fetchServers()); });
        row("createUser", [](AdminApi api) { return ignore(api->createUser({{"code", "X1X1"}})); });
        row("toggleUserActive", [](AdminApi api) { return ignore(api->toggleUserActive(1)); });
        row("assignPlanToUser",
            [](AdminApi api) { return ignore(api->assignPlanToUser("n", 2, 2)); });
        row("createDevice", [](AdminApi api) {
            return ignore(api->createDevice({{"device_uid", "d"}}));
        });
        row("updateDevice",
            [](AdminApi api) { return ignore(api->updateDevice(1, JsonMap::object())); });
        // The delete calls already return QCoro::Task<> and need no ignore.
        row("deleteDevice", [](AdminApi api) { return api->deleteDevice(1); });
        row("resetDeviceTraffic", [](AdminApi api) { return ignore(api->resetDeviceTraffic(1)); });
        row("attachUserToDevice",
            [](AdminApi api) { return ignore(api->attachUserToDevice(1, 2)); });
        row("detachUserFromDevice",
            [](AdminApi api) { return ignore(api->detachUserFromDevice(1)); });
        row("createServer",
            [](AdminApi api) { return ignore(api->createServer(JsonMap::object())); });
        row("updateServer",
            [](AdminApi api) { return ignore(api->updateServer(1, JsonMap::object())); });
        row("deleteServer", [](AdminApi api) { return api->deleteServer(1); });
        row("createPlan", [](AdminApi api) { return ignore(api->createPlan(JsonMap::object())); });
        row("updatePlan",
            [](AdminApi api) { return ignore(api->updatePlan(1, JsonMap::object())); });
        row("deletePlan", [](AdminApi api) { return api->deletePlan(1); });
    }

    void refusedToAUserWithoutTheRole() {
        QFETCH(Call, call);
        const QString refusal = QStringLiteral("This action requires an administrator.");
        std::exception_ptr failure;
        try {
            // Every operation must fail with ApiException; failure stays empty when the call
            // succeeds, which the check below catches.
            awaitTask(call(user_));
        } catch (const ApiException& exception) {
            QCOMPARE(exception.type(), ApiErrorType::unauthorized);
            QCOMPARE(exception.statusCode(), std::optional<int>(403));
            QCOMPARE(exception.message(), refusal);
            failure = std::current_exception();
        }
        QVERIFY(failure);
        // Mapping the captured failure again must keep the backend's own sentence.
        QCOMPARE(awaitTask(ApiErrorMapper::map(failure)).message(), refusal);
        // A 403 refusal leaves the stored session in place, unlike the 401 in
        // aRejectedSessionIsCleared.
        QVERIFY(userStorage_->values().contains(AuthService::kAccessTokenKey));
    }

    // The backend no longer knows the token: the stored session ends, and later calls go out
    // without one.
    void aRejectedSessionIsCleared() {
        const auto storage = std::make_shared<InMemorySecureStorage>();
        const auto auth = BackendAccess::create({storage, backend_->baseUrl(), online_}).auth;
        // The expiry lies an hour ahead, so the stored session looks current and its rejection can
        // only come from the backend's 401.
        awaitTask(auth->setTokens(QStringLiteral("not-a-token"),
                                  QDateTime::currentDateTime().addSecs(3600),
                                  QStringLiteral("not-a-refresh-token")));
        const AdminApi api = serviceOver(storage);
        // The first call clears the store; the second goes out with no session at all and must
        // still fail with the same 401 message and leave the store empty.
        for (int call = 0; call < 2; ++call) {
            try {
                awaitTask(api->fetchServers());
                QFAIL("the call succeeded without a session");
            } catch (const ApiException& exception) {
                QCOMPARE(exception.statusCode(), std::optional<int>(401));
                QCOMPARE(exception.message(),
                         QStringLiteral("Your session has expired. Please sign in again."));
            }
            QVERIFY(storage->values().isEmpty());
        }
    }
};

// Runs the tests with a core application only, since no widgets are involved.
QTEST_GUILESS_MAIN(AdminApiServiceTest)
#include "admin_api_service_test.moc"

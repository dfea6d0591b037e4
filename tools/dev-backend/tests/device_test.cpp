/*
 * Covers device registration, devices moving between accounts, the access-status rules that decide
 * whether a device may start a server, and the usage counters. Tests sign in the seeded user and
 * administrator, arrange state through the admin API, then ask /api/device/access-status. An
 * allowed start also makes the device's counters grow for a limited time. Moving a device to
 * another account issues new engine credentials and writes a "claimed" audit entry.
 */
#include "test_backend.h"

#include <functional>
#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

using namespace std::chrono_literals;

// Ids from the seeded data as these tests use them. Server 1 is open to the free plan, 4 needs a
// paid plan and 7 is unavailable. Plan 1 is the free plan and plan 2 the monthly one.
constexpr int kFreeServer = 1;
constexpr int kPaidServer = 4;
constexpr int kUnavailableServer = 7;
constexpr int kFreePlan = 1;
constexpr int kMonthlyPlan = 2;

class DeviceTest : public ::testing::Test {
protected:
    TestBackend backend;
};

TEST_F(DeviceTest, RegistrationCreatesTheDeviceThenUpdatesItByUid) {
    const std::string token = backend.userToken();
    const Json body{{"device_uid", "uid-1"},
                    {"platform", "windows"},
                    {"device_uid_source", "windows_machine_id"}};
    // The first registration of a uid answers 201; later ones for the same uid answer 200.
    const HttpAnswer first = backend.post("/api/device/register", body, token);
    ASSERT_EQ(first.status, 201) << first.text;
    EXPECT_EQ(first.body["registration_status"], "full");
    EXPECT_EQ(first.body["success"], true);
    EXPECT_EQ(first.body["provisioning_complete"], true);
    EXPECT_TRUE(first.body["device_id"].is_number_integer());
    // 36 characters is the length of a hyphenated textual UUID.
    EXPECT_EQ(first.body["xray_client_uuid"].get<std::string>().size(), 36u);
    EXPECT_FALSE(first.body["xray_email"].get<std::string>().empty());
    EXPECT_EQ(first.body["device_uid_source"], "windows_machine_id");
    // The same values appear at the top level and inside the device object, so a client may read
    // either.
    for (const char* key : {"device_id", "xray_client_uuid", "xray_email"}) {
        EXPECT_EQ(first.body["device"][key], first.body[key]) << key;
    }

    // Re-registering the same uid updates fields such as platform in place and keeps the id and
    // credentials.
    const HttpAnswer again = backend.post(
        "/api/device/register", Json{{"device_uid", "uid-1"}, {"platform", "linux"}}, token);
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["device_id"], first.body["device_id"]);
    EXPECT_EQ(again.body["xray_client_uuid"], first.body["xray_client_uuid"])
        << "credentials stay with the device";
    EXPECT_EQ(again.body["device"]["platform"], "linux");

    EXPECT_EQ(backend.post("/api/device/register", body).status, 401);
}

// The device row follows its uid across accounts, keeping the same device_id. Each move mints a
// new xray_client_uuid, so one credential never serves two accounts.
TEST_F(DeviceTest, ADeviceTakenOverByAnotherAccountGetsNewEngineCredentials) {
    const Json shared{{"device_uid", "shared-uid"}};
    const HttpAnswer owned = backend.post("/api/device/register", shared, backend.userToken());
    ASSERT_EQ(owned.status, 201) << owned.text;

    const HttpAnswer taken = backend.post("/api/device/register", shared, backend.adminToken());
    ASSERT_EQ(taken.status, 200) << taken.text;
    EXPECT_EQ(taken.body["device_id"], owned.body["device_id"]);
    EXPECT_NE(taken.body["xray_client_uuid"], owned.body["xray_client_uuid"])
        << "the engine credential stays with the account it was issued to";

    // Signing in from the device takes it over as well.
    ASSERT_EQ(backend
                  .post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                           {"password", TestBackend::kUserPassword},
                                           {"device_uid", "shared-uid"}})
                  .status,
              200);
    // Back with the user, the device gets a third uuid, different from both earlier ones, so an
    // old credential is never handed out again.
    const HttpAnswer back = backend.post("/api/device/register", shared, backend.userToken());
    EXPECT_NE(back.body["xray_client_uuid"], taken.body["xray_client_uuid"]);
    EXPECT_NE(back.body["xray_client_uuid"], owned.body["xray_client_uuid"]);
}

// A device that changes hands outside the console leaves a trace for administrators, in the name
// of the account that took it.
TEST_F(DeviceTest, EveryTakeOverIsAuditedInTheNameOfTheAccountThatTookIt) {
    const std::string admin = backend.adminToken();
    const std::string user = backend.userToken();
    const std::int64_t adminId = backend.get("/api/me", admin).body["id"];
    const std::int64_t userId = backend.get("/api/me", user).body["id"];
    // Keeps only entries whose action is "claimed", in the order the log answers them.
    // per_page=100 keeps all of one test's entries on a single page.
    const auto claims = [&] { // newest first
        const HttpAnswer log =
            backend.get("/api/admin/audit-logs/paginate-last?per_page=100", admin);
        Json entries = Json::array();
        for (const Json& entry : log.body["data"]) {
            if (entry["action"] == "claimed")
                entries.push_back(entry);
        }
        return entries;
    };
    const Json shared{{"device_uid", "shared-uid"}};
    const std::int64_t deviceId =
        backend.post("/api/device/register", shared, user).body["device_id"];
    EXPECT_TRUE(claims().empty()) << "a new device changes no hands";

    // Registering it, signing in from it, and being allowed on a server with it each take it.
    ASSERT_EQ(backend.post("/api/device/register", shared, admin).status, 200);
    ASSERT_EQ(backend
                  .post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                           {"password", TestBackend::kUserPassword},
                                           {"device_uid", "shared-uid"}})
                  .status,
              200);
    const HttpAnswer allowed =
        backend.post("/api/device/access-status",
                     Json{{"device_uid", "shared-uid"}, {"server_id", kFreeServer}}, admin);
    ASSERT_EQ(allowed.body["can_start"], true) << allowed.text;
    // The device already belongs to the administrator at this point, so this registration must not
    // add an entry.
    ASSERT_EQ(backend.post("/api/device/register", shared, admin).status, 200);

    const Json entries = claims();
    ASSERT_EQ(entries.size(), 3u) << "a device that stays with its owner leaves no entry";
    // Entry i records a move from owners[i] to owners[i + 1]. The three moves are user to admin,
    // admin to user, and user to admin.
    const std::int64_t owners[] = {userId, adminId, userId, adminId}; // oldest first
    for (int i = 0; i < 3; ++i) {
        // The log is newest first, so index 2 - i walks the entries from oldest to newest.
        const Json& entry = entries[2 - i];
        SCOPED_TRACE(entry.dump());
        EXPECT_EQ(entry["auditable_type"], "Device");
        EXPECT_EQ(entry["auditable_id"], deviceId);
        EXPECT_EQ(entry["user_id"], owners[i + 1]);
        // The requests come from the local test client, hence the loopback address.
        EXPECT_EQ(entry["ip_address"], "127.0.0.1");
        EXPECT_EQ(entry["old_values"]["user_id"], owners[i]);
        EXPECT_EQ(entry["new_values"]["user_id"], owners[i + 1]);
        // Every move changes the engine credential as well as the owner.
        EXPECT_NE(entry["old_values"]["xray_client_uuid"], entry["new_values"]["xray_client_uuid"]);
    }
}

// One access-status scenario: what the test arranges before the free user asks for a server.
struct AccessCase {
    const char* name;
    std::function<void(TestBackend&, const std::string& admin, const std::string& user)> arrange;
    int serverId;
    bool canStart;
    const char* reason;
};

class AccessStatusTest : public ::testing::TestWithParam<AccessCase> {
protected:
    TestBackend backend;
};

std::int64_t userId(TestBackend& backend, const std::string& token) {
    return backend.get("/api/me", token).body["id"];
}

// Activates the plan for the user behind the token through the admin API. A failed ASSERT_EQ
// returns only from this helper.
void assignPlan(TestBackend& backend, const std::string& admin, const std::string& user,
                int planId) {
    const HttpAnswer answer =
        backend.post("/api/admin/users/" + std::to_string(userId(backend, user)) + "/assign-plan",
                     Json{{"plan_id", planId}, {"status", "active"}, {"notes", "test"}}, admin);
    ASSERT_EQ(answer.status, 200) << answer.text;
}

// Every uid must be new to the backend, since only a first registration is answered with 201.
void registerDevices(TestBackend& backend, const std::string& user,
                     std::initializer_list<const char*> uids) {
    for (const char* uid : uids) {
        ASSERT_EQ(backend.post("/api/device/register", Json{{"device_uid", uid}}, user).status,
                  201);
    }
}

TEST_P(AccessStatusTest, DecidesByTheDocumentedRules) {
    const std::string admin = backend.adminToken();
    const std::string user = backend.userToken();
    GetParam().arrange(backend, admin, user);

    // Signed in again: arranging may have moved the clock past the first token's lifetime.
    const HttpAnswer answer =
        backend.post("/api/device/access-status",
                     Json{{"device_uid", "this-device"}, {"server_id", GetParam().serverId}},
                     backend.userToken());
    // A refusal still answers 200; the decision is carried in can_start and reason.
    ASSERT_EQ(answer.status, 200) << answer.text;
    EXPECT_EQ(answer.body["can_start"], GetParam().canStart) << answer.text;
    // value with a default lets allowed answers leave reason out entirely.
    EXPECT_EQ(answer.body.value("reason", ""), GetParam().reason);
    EXPECT_TRUE(answer.body["message"].is_string());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AccessStatusTest,
    ::testing::Values(
        AccessCase{"free_server_on_free_plan", [](TestBackend&, auto&, auto&) {}, kFreeServer, true,
                   ""},
        AccessCase{"paid_server_without_plan", [](TestBackend&, auto&, auto&) {}, kPaidServer,
                   false, "subscription_required"},
        AccessCase{"unavailable_server", [](TestBackend&, auto&, auto&) {}, kUnavailableServer,
                   false, "server_unavailable"},
        AccessCase{"paid_server_with_plan",
                   [](TestBackend& b, auto& admin, auto& user) {
                       assignPlan(b, admin, user, kMonthlyPlan);
                   },
                   kPaidServer, true, ""},
        AccessCase{"paid_plan_ran_out",
                   [](TestBackend& b, auto& admin, auto& user) {
                       assignPlan(b, admin, user, kMonthlyPlan);
                       // 32 days outlasts any calendar month, so the monthly plan has ended
                       // whatever day it started.
                       b.clock().advance(std::chrono::days(32));
                   },
                   kPaidServer, false, "plan_expired"},
        AccessCase{
            "free_traffic_used_up",
            [](TestBackend& b, auto& admin, auto& user) {
                registerDevices(b, user, {"this-device"});
                // Lowers the free plan's traffic limit to 1000 bytes, then sets the device's
                // download counter to exactly 1000. Usage equal to the limit must therefore
                // already count as used up.
                ASSERT_EQ(b.put("/api/admin/plans/1", Json{{"traffic_limit", 1000}}, admin).status,
                          200);
                // The admin device list is searched by uid to find the numeric id that the PUT
                // needs.
                const HttpAnswer devices = b.get("/api/admin/devices?search=this-device", admin);
                const std::string id = std::to_string(devices.body["data"][0]["id"].get<int>());
                ASSERT_EQ(
                    b.put("/api/admin/devices/" + id, Json{{"download_bytes", 1000}}, admin).status,
                    200);
            },
            kFreeServer, false, "free_limit_reached"},
        AccessCase{"third_device_on_free_plan",
                   [](TestBackend& b, auto&, auto& user) {
                       // Two other devices are registered first, so "this-device" is first seen
                       // only in the access check. It arrives as the third device and is refused.
                       registerDevices(b, user, {"first", "second"});
                   },
                   kFreeServer, false, "free_device_limit_reached"},
        AccessCase{"oldest_devices_keep_access",
                   [](TestBackend& b, auto&, auto& user) {
                       // this-device is registered first, so it stays among the oldest devices.
                       // The limit refuses only devices that came later.
                       registerDevices(b, user, {"this-device", "second", "third"});
                   },
                   kFreeServer, true, ""},
        AccessCase{"second_device_on_a_one_device_plan",
                   [](TestBackend& b, auto& admin, auto& user) {
                       assignPlan(b, admin, user, kMonthlyPlan);
                       // Cuts the monthly plan to one device, so "first", registered before
                       // this-device, uses up the whole allowance.
                       ASSERT_EQ(
                           b.put("/api/admin/plans/2", Json{{"devices_number", 1}}, admin).status,
                           200);
                       registerDevices(b, user, {"first"});
                   },
                   kPaidServer, false, "plan_device_limit_reached"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, AccessStatusOfAnUnknownServerIs404) {
    const HttpAnswer answer =
        backend.post("/api/device/access-status", Json{{"device_uid", "d"}, {"server_id", 999}},
                     backend.userToken());
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(answer.body["message"].is_string());
}

// After an allowed start, the device's counters grow with the test clock for a limited allowance.
// The same numbers feed the user's totals and stats.
TEST_F(DeviceTest, CountersGrowForAMinuteAfterAnAllowedStart) {
    const std::string token = backend.userToken();
    const Json device{{"device_uid", "meter"}};
    const auto usage = [&] {
        return backend.post("/api/device/usage", device, token).body;
    };
    // Before any start, the counters stay at zero.
    EXPECT_EQ(usage()["download_bytes"], 0);

    ASSERT_EQ(backend
                  .post("/api/device/access-status",
                        Json{{"device_uid", "meter"}, {"server_id", kFreeServer}}, token)
                  .body["can_start"],
              true);
    backend.clock().advance(10s);
    const Json afterTenSeconds = usage();
    // Ten seconds of growth must clear these floors; the exact rate is left to the backend.
    EXPECT_GT(afterTenSeconds["download_bytes"].get<std::int64_t>(), 1'000'000);
    EXPECT_GT(afterTenSeconds["upload_bytes"].get<std::int64_t>(), 100'000);

    const Json total = backend.get("/api/user/usage-total", token).body;
    EXPECT_EQ(total["download_bytes"], afterTenSeconds["download_bytes"]);
    EXPECT_EQ(total["devices_count"], 1);
    const Json stats = backend.get("/api/user/stats", token).body;
    EXPECT_EQ(stats["traffic_used"], afterTenSeconds["traffic_used"]);
    // The seeded user's plan limit: 10 × 1024³ bytes.
    EXPECT_EQ(stats["traffic_limit"], 10LL * 1024 * 1024 * 1024);

    // Another 60 seconds brings the total to 70, past the allowance, so the usage read here is
    // final. Five more minutes must leave it unchanged.
    backend.clock().advance(60s);
    const Json afterAllowance = usage();
    backend.clock().advance(5min);
    EXPECT_EQ(usage(), afterAllowance) << "nothing grows once the allowance has run out";
    EXPECT_GT(afterAllowance["download_bytes"], afterTenSeconds["download_bytes"]);

    // Another account does not see the counters of this device.
    const std::string admin = backend.adminToken();
    EXPECT_EQ(backend.post("/api/device/usage", device, admin).body["download_bytes"], 0);
}

} // namespace
} // namespace zuvo::devbackend::test

/*
 * Drives the admin HTTP API of a fresh TestBackend with its seeded users, plans and servers. A
 * parameterized suite sends every admin route an anonymous, a user and an admin request and
 * expects 401, then 403, then neither. The other tests create, change and delete users, servers,
 * plans and devices and check the answers and the validation errors. After each change they read
 * the newest audit-log entry to check its action, type and old and new values, including how an
 * SSH key is hidden.
 */
#include "test_backend.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

class AdminTest : public ::testing::Test {
protected:
    TestBackend backend;
    // Declared after backend, so it is initialized after it and can ask it for the admin token.
    std::string admin = backend.adminToken();

    // The newest audit-log entry.
    Json latestAudit() {
        // Relies on the paginate-last route listing the newest entry first, so item 0 is the
        // latest change; an empty page gives a null Json.
        const HttpAnswer page =
            backend.get("/api/admin/audit-logs/paginate-last?per_page=20&page=1", admin);
        EXPECT_EQ(page.status, 200);
        return page.body["data"].empty() ? Json() : page.body["data"][0];
    }
};

struct Endpoint {
    const char* method;
    const char* path;
};

class AdminGateTest : public ::testing::TestWithParam<Endpoint> {
protected:
    TestBackend backend;
};

TEST_P(AdminGateTest, AnswersOnlyAnAdministrator) {
    // Every request sends "{}" as its body, so an admin may well get 404 or 422; any answer other
    // than 401 or 403 shows the admin passed the gate.
    const auto [method, path] = GetParam();
    const HttpAnswer anonymous = fetch(backend.url(), method, path, "{}");
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_TRUE(anonymous.body["message"].is_string());
    const HttpAnswer user = fetch(backend.url(), method, path, "{}", backend.userToken());
    EXPECT_EQ(user.status, 403);
    EXPECT_TRUE(user.body["message"].is_string());
    const HttpAnswer admin = fetch(backend.url(), method, path, "{}", backend.adminToken());
    EXPECT_NE(admin.status, 401);
    EXPECT_NE(admin.status, 403);
}

// Every listed route is checked with all three callers; the numeric ids in the paths do not have
// to name rows that exist.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, AdminGateTest,
    ::testing::Values(
        Endpoint{"GET", "/api/admin/users"}, Endpoint{"POST", "/api/admin/users"},
        Endpoint{"POST", "/api/admin/users/2/toggle-active"},
        Endpoint{"POST", "/api/admin/users/2/assign-plan"}, Endpoint{"GET", "/api/admin/devices"},
        Endpoint{"POST", "/api/admin/devices"}, Endpoint{"PUT", "/api/admin/devices/1"},
        Endpoint{"DELETE", "/api/admin/devices/1"},
        Endpoint{"POST", "/api/admin/devices/1/reset-traffic"},
        Endpoint{"POST", "/api/admin/devices/1/attach-user"},
        Endpoint{"POST", "/api/admin/devices/1/detach-user"}, Endpoint{"GET", "/api/admin/servers"},
        Endpoint{"POST", "/api/admin/servers"}, Endpoint{"PUT", "/api/admin/servers/1"},
        Endpoint{"DELETE", "/api/admin/servers/1"}, Endpoint{"GET", "/api/admin/plans"},
        Endpoint{"POST", "/api/admin/plans"}, Endpoint{"PUT", "/api/admin/plans/1"},
        Endpoint{"DELETE", "/api/admin/plans/3"},
        Endpoint{"GET", "/api/admin/audit-logs/paginate-last"}));

TEST_F(AdminTest, UsersArePagedSearchedAndSorted) {
    // Creates twelve users with codes "bulk100" to "bulk111"; with the seeded users that makes the
    // 15 the page checks expect.
    for (int i = 0; i < 12; ++i) {
        const HttpAnswer created = backend.post(
            "/api/admin/users", Json{{"code", "bulk" + std::to_string(100 + i)}}, admin);
        ASSERT_EQ(created.status, 201) << created.text;
    }
    const HttpAnswer page =
        backend.get("/api/admin/users?page=3&pageSize=5&search=&sortBy=id&sortDir=desc", admin);
    ASSERT_EQ(page.status, 200) << page.text;
    EXPECT_EQ(page.body["current_page"], 3);
    EXPECT_EQ(page.body["last_page"], 3) << "15 users in pages of 5";
    ASSERT_EQ(page.body["data"].size(), 5u);
    EXPECT_EQ(page.body["data"][4]["id"], 1)
        << "newest first, so the last page ends with the first user";
    for (const Json& user : page.body["data"]) {
        for (const char* key : {"id", "traffic_used", "traffic_limit", "devices_count",
                                "download_bytes", "upload_bytes"}) {
            EXPECT_TRUE(user[key].is_number_integer()) << key;
        }
        EXPECT_TRUE(user["active"].is_boolean());
    }

    const HttpAnswer found = backend.get("/api/admin/users?search=BULK105", admin);
    ASSERT_EQ(found.body["data"].size(), 1u);
    // Codes are stored in upper case, so "bulk105" comes back as "BULK105".
    EXPECT_EQ(found.body["data"][0]["code"], "BULK105");
    // "100%25" decodes to "100%"; if the % were a wildcard, "BULK100" would match, so an empty
    // page shows it is taken literally.
    EXPECT_EQ(backend.get("/api/admin/users?search=100%25", admin).body["data"].size(), 0u)
        << "wildcards in the search text are taken literally";
    // password_hash is not among the sortable columns, and a page size of zero is refused.
    EXPECT_EQ(backend.get("/api/admin/users?sortBy=password_hash", admin).status, 422);
    EXPECT_EQ(backend.get("/api/admin/users?pageSize=0", admin).status, 422);
}

TEST_F(AdminTest, CreatedCodeUsersCanLogInOnceAndCodesAreUnique) {
    const HttpAnswer created = backend.post("/api/admin/users",
                                            Json{{"code", "abc123"},
                                                 {"active", true},
                                                 {"is_admin", false},
                                                 {"plan_id", nullptr},
                                                 {"subscription", "free"}},
                                            admin);
    ASSERT_EQ(created.status, 201) << created.text;
    // The lower-case code sent at creation is stored and returned in upper case.
    EXPECT_EQ(created.body["code"], "ABC123");
    EXPECT_EQ(backend.post("/api/login_by_code", Json{{"code", "ABC123"}}).status, 200);
    // A second user with the same code is refused with 422.
    EXPECT_EQ(backend.post("/api/admin/users", Json{{"code", "ABC123"}}, admin).status, 422);

    const Json entry = latestAudit();
    EXPECT_EQ(entry["action"], "created");
    EXPECT_EQ(entry["auditable_type"], "User");
    EXPECT_EQ(entry["new_values"]["code"], "ABC123");
}

TEST_F(AdminTest, DisablingAUserLocksThemOutButNotOneself) {
    // The user token is taken before the toggle, so the request with it afterward gets 403 for an
    // inactive account rather than 401 for a missing token.
    const std::string user = backend.userToken();
    const HttpAnswer toggled =
        backend.post("/api/admin/users/2/toggle-active", Json::object(), admin);
    ASSERT_EQ(toggled.status, 200) << toggled.text;
    EXPECT_EQ(toggled.body["active"], false);
    EXPECT_EQ(backend.get("/api/me", user).status, 403);
    EXPECT_EQ(backend
                  .post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                           {"password", TestBackend::kUserPassword}})
                  .status,
              403);
    const Json entry = latestAudit();
    EXPECT_EQ(entry["old_values"]["active"], true);
    EXPECT_EQ(entry["new_values"]["active"], false);

    // User 1 is the admin making the call, and disabling oneself is refused; an id with no user
    // gives 404.
    EXPECT_EQ(backend.post("/api/admin/users/1/toggle-active", Json::object(), admin).status, 422);
    EXPECT_EQ(backend.post("/api/admin/users/999/toggle-active", Json::object(), admin).status,
              404);
}

TEST_F(AdminTest, ServersAreCreatedUpdatedAndDeletedWithAuditEntries) {
    Json body{{"name", "Canada - Toronto"},    {"host", "yyz1.example"}, {"port", 8443},
              {"server_Payment_type", "paid"}, {"public", true},         {"available", true},
              {"ssh_key", "private key text"}};
    const HttpAnswer created = backend.post("/api/admin/servers", body, admin);
    ASSERT_EQ(created.status, 201) << created.text;
    // The created server comes back with 34 keys.
    EXPECT_EQ(created.body.size(), 34u) << "the console's 31 keys, latency and the two times";
    const std::string path = "/api/admin/servers/" + std::to_string(created.body["id"].get<int>());
    // The audit entry holds "[redacted]" in place of the key text sent at creation.
    EXPECT_EQ(latestAudit()["new_values"]["ssh_key"], "[redacted]");

    const HttpAnswer updated =
        backend.put(path, Json{{"name", "Canada - Montreal"}, {"port", 443}}, admin);
    ASSERT_EQ(updated.status, 200) << updated.text;
    EXPECT_EQ(updated.body["host"], "yyz1.example") << "members left out keep their values";
    const Json update = latestAudit();
    EXPECT_EQ(update["action"], "updated");
    EXPECT_EQ(update["auditable_type"], "Server");
    // Only the members that changed appear in old_values and new_values; host is left out because
    // the update did not touch it.
    EXPECT_EQ(update["old_values"], (Json{{"name", "Canada - Toronto"}, {"port", 8443}}));
    EXPECT_EQ(update["new_values"], (Json{{"name", "Canada - Montreal"}, {"port", 443}}));
    EXPECT_TRUE(update["user_id"].is_number_integer());
    EXPECT_EQ(update["ip_address"], "127.0.0.1");

    // A port above 65535 is refused, and so is a payment type other than the accepted values.
    EXPECT_EQ(backend.put(path, Json{{"port", 70000}}, admin).status, 422);
    EXPECT_EQ(backend.put(path, Json{{"server_Payment_type", "gold"}}, admin).status, 422);
    EXPECT_EQ(backend.remove(path, admin).status, 204);
    EXPECT_EQ(latestAudit()["action"], "deleted");
    // Deleting an id that is already gone gives 404.
    EXPECT_EQ(backend.remove(path, admin).status, 404);
    const Json servers = backend.get("/api/admin/servers", admin).body;
    ASSERT_TRUE(servers.is_array());
    // The test created one server and deleted it, so the seven listed are the seeded ones.
    EXPECT_EQ(servers.size(), 7u);
}

// The key's content never reaches the log, but whether one is set does.
TEST_F(AdminTest, TheAuditLogHidesAnSshKeyButShowsItCleared) {
    // `from` and `to` are the key before and after the update; `loggedBefore` and `loggedAfter`
    // are what the audit log shows for them, "" for no key and "[redacted]" for any key text.
    struct Change {
        const char* from;
        const char* to;
        const char* loggedBefore;
        const char* loggedAfter;
    };
    for (const Change& change :
         {Change{"", "key text", "", "[redacted]"}, Change{"key text", "", "[redacted]", ""},
          Change{"key text", "other key", "[redacted]", "[redacted]"}}) {
        // SCOPED_TRACE labels any failure in this pass with the change it was testing.
        SCOPED_TRACE(std::string(change.from) + " -> " + change.to);
        const HttpAnswer created = backend.post(
            "/api/admin/servers",
            Json{{"name", "Oslo"}, {"host", "osl.example"}, {"ssh_key", change.from}}, admin);
        ASSERT_EQ(created.status, 201) << created.text;
        EXPECT_EQ(latestAudit()["new_values"]["ssh_key"], change.loggedBefore);
        const std::string path =
            "/api/admin/servers/" + std::to_string(created.body["id"].get<int>());
        ASSERT_EQ(backend.put(path, Json{{"ssh_key", change.to}}, admin).status, 200);
        const Json update = latestAudit();
        EXPECT_EQ(update["old_values"]["ssh_key"], change.loggedBefore);
        EXPECT_EQ(update["new_values"]["ssh_key"], change.loggedAfter);
    }
}

TEST_F(AdminTest, PlansAreCreatedUpdatedAndDeletedWithAuditEntries) {
    // key and stripe_price_id are the members that must be unique, as the second create with the
    // same body shows.
    const Json body{{"key", "pro"},       {"name", "Pro"},       {"price_cents", 1999},
                    {"currency", "usd"},  {"interval", "month"}, {"stripe_price_id", "price_pro"},
                    {"traffic_limit", 0}, {"devices_number", 10}};
    const HttpAnswer created = backend.post("/api/admin/plans", body, admin);
    ASSERT_EQ(created.status, 201) << created.text;
    const std::string path = "/api/admin/plans/" + std::to_string(created.body["id"].get<int>());
    EXPECT_EQ(backend.post("/api/admin/plans", body, admin).status, 422)
        << "key and price id are taken";

    ASSERT_EQ(backend.put(path, Json{{"price_cents", 2499}}, admin).status, 200);
    const Json update = latestAudit();
    EXPECT_EQ(update["auditable_type"], "Plan");
    EXPECT_EQ(update["old_values"]["price_cents"], 1999);
    EXPECT_EQ(update["new_values"]["price_cents"], 2499);

    const HttpAnswer page =
        backend.get("/api/admin/plans?page=1&pageSize=10&search=pro&sortBy=id&sortDir=desc", admin);
    ASSERT_EQ(page.body["data"].size(), 1u);
    EXPECT_EQ(page.body["data"][0]["price_cents"], 2499);

    EXPECT_EQ(backend.remove(path, admin).status, 204);
    EXPECT_EQ(latestAudit()["old_values"]["name"], "Pro");
    // Plan 1 cannot be deleted while the seeded user is on it, so the answer is 409 with a
    // message.
    const HttpAnswer inUse = backend.remove("/api/admin/plans/1", admin);
    EXPECT_EQ(inUse.status, 409) << "the seeded user is on the free plan";
    EXPECT_TRUE(inUse.body["message"].is_string());
}

TEST_F(AdminTest, DevicesAreManagedWithAuditEntries) {
    // The device is created for user 2 with empty xray fields, and last_seen_at uses a blank in
    // place of "T", which the timestamp parser accepts.
    const HttpAnswer created = backend.post("/api/admin/devices",
                                            Json{{"device_uid", "admin-made"},
                                                 {"user_id", 2},
                                                 {"platform", "android"},
                                                 {"xray_client_uuid", ""},
                                                 {"xray_email", ""},
                                                 {"download_bytes", 500},
                                                 {"upload_bytes", 50},
                                                 {"last_seen_at", "2030-01-01 08:00:00"},
                                                 {"active", true}},
                                            admin);
    ASSERT_EQ(created.status, 201) << created.text;
    EXPECT_EQ(created.body["user"]["name"], "Demo User");
    // The empty xray_client_uuid sent is replaced by a 36-character uuid.
    EXPECT_EQ(created.body["xray_client_uuid"].get<std::string>().size(), 36u)
        << "a device always gets credentials";
    // The time comes back in the "T…Z" form that isoTimestamp writes.
    EXPECT_EQ(created.body["last_seen_at"], "2030-01-01T08:00:00Z");
    const std::string path = "/api/admin/devices/" + std::to_string(created.body["id"].get<int>());

    const HttpAnswer reset = backend.post(path + "/reset-traffic", Json::object(), admin);
    EXPECT_EQ(reset.body["download_bytes"], 0);
    // The audit entry of the reset keeps the 500 bytes the device had before it.
    EXPECT_EQ(latestAudit()["old_values"]["download_bytes"], 500);
    const HttpAnswer detached = backend.post(path + "/detach-user", Json::object(), admin);
    // After detaching, user_id is left out of the answer entirely rather than sent as null.
    EXPECT_FALSE(detached.body.contains("user_id"));
    // Attaching to a user id with no user is refused with 422.
    EXPECT_EQ(backend.post(path + "/attach-user", Json{{"user_id", 999}}, admin).status, 422);
    const HttpAnswer attached = backend.post(path + "/attach-user", Json{{"user_id", 1}}, admin);
    EXPECT_EQ(attached.body["user_id"], 1);
    EXPECT_NE(attached.body["xray_client_uuid"], created.body["xray_client_uuid"])
        << "a device that changes hands gets new engine credentials";
    // Text that is not a timestamp is refused with 422.
    EXPECT_EQ(backend.put(path, Json{{"last_seen_at", "yesterday"}}, admin).status, 422);
    EXPECT_EQ(backend.get("/api/admin/devices?search=admin-made", admin).body["data"].size(), 1u);
    EXPECT_EQ(backend.remove(path, admin).status, 204);
}

} // namespace
} // namespace zuvo::devbackend::test

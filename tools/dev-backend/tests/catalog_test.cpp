/*
 * Checks that the catalog endpoints answer JSON shapes and member types the client can parse. Also
 * checks that hiding a server through the admin API removes it from the public list and from
 * access checks. Each test runs against its own freshly seeded backend.
 */
#include "test_backend.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

class CatalogTest : public ::testing::Test {
protected:
    TestBackend backend;
};

// Checks member types by group. flags defaults to none, and each failure names the key and dumps
// the whole object.
void expectMembers(const Json& object, std::initializer_list<const char*> integers,
                   std::initializer_list<const char*> texts,
                   std::initializer_list<const char*> flags = {}) {
    for (const char* key : integers)
        EXPECT_TRUE(object[key].is_number_integer()) << key << " in " << object.dump();
    for (const char* key : texts)
        EXPECT_TRUE(object[key].is_string()) << key << " in " << object.dump();
    for (const char* key : flags)
        EXPECT_TRUE(object[key].is_boolean()) << key << " in " << object.dump();
}

// Each list comes in one of the shapes the client accepts: plans under "plans", servers under
// "servers" (never "data", which the client refuses for servers) and the history under "data".
TEST_F(CatalogTest, ListsComeInShapesAndTypesTheClientAccepts) {
    // The plan list is public, so no token is passed.
    const HttpAnswer plans = backend.get("/api/plans");
    ASSERT_EQ(plans.status, 200);
    ASSERT_TRUE(plans.body["plans"].is_array());
    // There are three seeded plans, ordered by price so that the free one comes first.
    ASSERT_EQ(plans.body["plans"].size(), 3u);
    for (const Json& plan : plans.body["plans"]) {
        expectMembers(plan, {"id", "price_cents", "traffic_limit", "devices_number"},
                      {"key", "name", "currency", "interval", "stripe_price_id"});
    }
    EXPECT_EQ(plans.body["plans"][0]["price_cents"], 0) << "cheapest first";

    const HttpAnswer servers = backend.get("/api/vpn/servers");
    ASSERT_EQ(servers.status, 200);
    EXPECT_FALSE(servers.body.contains("data"));
    ASSERT_TRUE(servers.body["servers"].is_array());
    ASSERT_GE(servers.body["servers"].size(), 6u);
    // The seeded server list must hold exactly one paid server marked unavailable.
    int paidUnavailable = 0;
    for (const Json& server : servers.body["servers"]) {
        expectMembers(server, {"id", "port", "latency", "traffic_used", "traffic_limit"},
                      {"name", "host", "type", "security", "sni", "fingerprint", "public_key",
                       "short_id", "flow", "encryption", "country", "flag", "server_Payment_type"},
                      {"available"});
        EXPECT_EQ(server["security"], "reality");
        EXPECT_FALSE(server.contains("ssh_key"))
            << "provisioning settings stay in the admin console";
        if (server["server_Payment_type"] == "paid" && server["available"] == false)
            ++paidUnavailable;
    }
    EXPECT_EQ(paidUnavailable, 1);

    // The history needs a token. The administrator's seed data has one monthly subscription
    // record, answered under "data".
    const HttpAnswer history =
        backend.get("/api/account/subscription-history", backend.adminToken());
    ASSERT_EQ(history.status, 200);
    ASSERT_TRUE(history.body["data"].is_array());
    ASSERT_EQ(history.body["data"].size(), 1u) << "the seeded administrator holds the monthly plan";
    expectMembers(
        history.body["data"][0], {"id", "user_id", "plan_id", "price_cents", "traffic_limit"},
        {"plan_name", "subscription", "started_at", "ends_at", "currency", "payment_type"});
    EXPECT_EQ(backend.get("/api/account/subscription-history").status, 401);
}

TEST_F(CatalogTest, ServersThatAreNotPublicAreHiddenFromUsers) {
    const std::string admin = backend.adminToken();
    // A partial PUT changes only server 2's public flag. The server then vanishes from the user
    // list, and an access check for it answers 404 as if the server did not exist.
    ASSERT_EQ(backend.put("/api/admin/servers/2", Json{{"public", false}}, admin).status, 200);
    const HttpAnswer servers = backend.get("/api/vpn/servers");
    for (const Json& server : servers.body["servers"])
        EXPECT_NE(server["id"], 2);
    EXPECT_EQ(backend
                  .post("/api/device/access-status", Json{{"device_uid", "d"}, {"server_id", 2}},
                        backend.userToken())
                  .status,
              404);
}

} // namespace
} // namespace zuvo::devbackend::test

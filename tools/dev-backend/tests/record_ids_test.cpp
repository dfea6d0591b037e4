/*
 * Checks that record ids are never handed out twice. RecordIdTest deletes the newest plan, server
 * or device and expects the next create to get a larger id. SchemaUpgradeTest seeds a database
 * through a running BackendServer and registers a device. It then rewrites the file into the first
 * schema: plain INTEGER PRIMARY KEY ids, user_version 1 and no indexes on the rebuilt tables.
 * After two openings, rows and joins must survive, ids must keep growing after deletes, and the
 * file must end at version 2 with seven AUTOINCREMENT tables and seven indexes.
 */
#include "seed.h"
#include "storage/database.h"
#include "test_backend.h"

#include <gtest/gtest.h>
#include <vector>

namespace zuvo::devbackend::test {
namespace {

// path is the collection a create is posted to, and body is a valid create for it.
struct Resource {
    const char* name;
    const char* path;
    Json body;
};

class RecordIdTest : public ::testing::TestWithParam<Resource> {
protected:
    TestBackend backend;
    std::string admin = backend.adminToken();

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void. A missing id yields 0.
    std::int64_t create() {
        const HttpAnswer created = backend.post(GetParam().path, GetParam().body, admin);
        EXPECT_EQ(created.status, 201) << created.text;
        return created.body.value("id", std::int64_t{0});
    }
};

// The audit log names records by id: an id that came back would name two records.
TEST_P(RecordIdTest, TheIdOfADeletedNewestRecordIsNeverHandedOutAgain) {
    const std::int64_t deleted = create();
    ASSERT_EQ(backend.remove(GetParam().path + ("/" + std::to_string(deleted)), admin).status, 204);
    // With a plain INTEGER PRIMARY KEY, SQLite gives a new row the largest id plus one. So after
    // id 5 is deleted as the newest, the next row would get 5 again.
    EXPECT_GT(create(), deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, RecordIdTest,
    ::testing::Values(Resource{"plan", "/api/admin/plans", Json{{"name", "Pro"}}},
                      Resource{"server", "/api/admin/servers",
                               Json{{"name", "Canada"}, {"host", "yyz.example"}, {"port", 443}}},
                      Resource{"device", "/api/admin/devices", Json{{"device_uid", "uid-new"}}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::pair<std::string, std::string>> autoincrementTables(Connection& connection) {
    std::vector<std::pair<std::string, std::string>> tables;
    // LIKE ignores ASCII letter case, so any spelling of the keyword in the stored CREATE text
    // matches.
    Statement query = connection.prepare("SELECT name, sql FROM sqlite_schema WHERE type = 'table' "
                                         "AND sql LIKE '%AUTOINCREMENT%'");
    while (query.step())
        tables.emplace_back(query.text(0), query.text(1));
    return tables;
}

// Turns a database file into what the first schema wrote: the same tables and rows, with ids
// that are plain INTEGER PRIMARY KEYs, and schema version 1.
void rewriteAsFirstSchema(const std::filesystem::path& file) {
    Connection connection(file);
    // Foreign keys are off so that dropping and renaming tables other tables refer to is not
    // blocked. All rebuilds run in one transaction.
    connection.execute("PRAGMA foreign_keys = OFF");
    connection.execute("BEGIN");
    for (const auto& [name, sql] : autoincrementTables(connection)) {
        // Keeps the column list from the first parenthesis on. " AUTOINCREMENT" is 14 characters
        // with its leading space, and only its first match is removed.
        std::string columns = sql.substr(sql.find('('));
        columns.erase(columns.find(" AUTOINCREMENT"), 14);
        connection.execute(("CREATE TABLE first_" + name + " " + columns).c_str());
        // SELECT * copies by position, which works because the new table has the same columns in
        // the same order.
        connection.execute(("INSERT INTO first_" + name + " SELECT * FROM " + name).c_str());
        // Dropping the table also drops its indexes, so the fixture has none on these tables.
        connection.execute(("DROP TABLE " + name).c_str());
        connection.execute(("ALTER TABLE first_" + name + " RENAME TO " + name).c_str());
    }
    // Clears the stored counters, as a schema without AUTOINCREMENT would have none.
    connection.execute("DELETE FROM sqlite_sequence");
    connection.execute("PRAGMA user_version = 1");
    connection.execute("COMMIT");
}

TEST(SchemaUpgradeTest, AFirstSchemaDatabaseKeepsItsRowsAndNeverReusesIdsAfterwards) {
    TemporaryDirectory directory;
    ManualClock clock;
    BackendConfig config;
    config.databaseFile = directory.path() / "backend.sqlite";
    // A low iteration count keeps password hashing short in each server start below.
    config.passwordIterations = 1000;
    const SeedOptions seed{TestBackend::kAdminEmail, TestBackend::kAdminPassword,
                           TestBackend::kUserEmail, TestBackend::kUserPassword,
                           TestBackend::kAccessCode};
    const Json credentials{{"email", TestBackend::kUserEmail},
                           {"password", TestBackend::kUserPassword}};
    Json device;
    {
        BackendServer server(config, clock);
        seedIfEmpty(server.context(), seed);
        server.start();
        const std::string user =
            fetch(server.baseUrl(), "POST", "/api/login", credentials.dump()).body["accessToken"];
        device = fetch(server.baseUrl(), "POST", "/api/device/register",
                       Json{{"device_uid", "kept-uid"}}.dump(), user)
                     .body;
    }
    rewriteAsFirstSchema(config.databaseFile);
    {
        Connection connection(config.databaseFile);
        ASSERT_TRUE(autoincrementTables(connection).empty()) << "the fixture is a first schema";
    }

    // The first opening upgrades the file and the second opens an already upgraded one; both must
    // behave alike.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        BackendServer server(config, clock);
        server.start();
        const std::string url = server.baseUrl();
        const HttpAnswer login = fetch(url, "POST", "/api/login", credentials.dump());
        ASSERT_EQ(login.status, 200) << login.text;
        const std::string admin = fetch(url, "POST", "/api/login",
                                        Json{{"email", TestBackend::kAdminEmail},
                                             {"password", TestBackend::kAdminPassword}}
                                            .dump())
                                      .body["accessToken"];
        const Json devices = fetch(url, "GET", "/api/admin/devices", "", admin).body["data"];
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0]["id"], device["device_id"]);
        EXPECT_EQ(devices[0]["user"]["name"], "Demo User") << "the owner is still joined";
        EXPECT_EQ(devices[0]["xray_client_uuid"], device["xray_client_uuid"]);
        EXPECT_EQ(
            fetch(url, "GET", "/api/account/subscription-history", "", admin).body["data"].size(),
            1u);
        // Each opening deletes one public server and adds a non-public one, so the public list
        // shows 7 the first time and 6 the second.
        EXPECT_EQ(fetch(url, "GET", "/api/vpn/servers").body["servers"].size(), 7u - (opening - 1));

        // The newest server goes; the next one must not take its id.
        const Json servers = fetch(url, "GET", "/api/admin/servers", "", admin).body;
        // The last listed server is taken as the newest.
        const std::int64_t newest = servers.back()["id"];
        ASSERT_EQ(
            fetch(url, "DELETE", "/api/admin/servers/" + std::to_string(newest), "", admin).status,
            204);
        const HttpAnswer created = fetch(
            url, "POST", "/api/admin/servers",
            Json{{"name", "Canada"}, {"host", "yyz.example"}, {"public", false}}.dump(), admin);
        ASSERT_EQ(created.status, 201) << created.text;
        EXPECT_GT(created.body["id"].get<std::int64_t>(), newest);
    }

    Connection connection(config.databaseFile);
    Statement version = connection.prepare("PRAGMA user_version");
    ASSERT_TRUE(version.step());
    // Version 2 is written by the upgrade during the first opening.
    EXPECT_EQ(version.integer(0), 2);
    EXPECT_EQ(autoincrementTables(connection).size(), 7u);
    Statement indexes = connection.prepare(
        "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL");
    ASSERT_TRUE(indexes.step());
    EXPECT_EQ(indexes.integer(0), 7) << "the indexes of the rebuilt tables are back";
}

} // namespace
} // namespace zuvo::devbackend::test

/*
 * Sends each malformed or out-of-range request in the table to a fresh seeded backend with the
 * admin token and checks three things: the expected status, a JSON object body with a string
 * "message", and that the server still answers a plain plan listing afterwards. Each table row
 * becomes its own test case, named after the row's name field.
 */
#include "test_backend.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

struct BadRequest {
    const char* name;
    const char* method;
    const char* path;
    std::string body;
    int status;
};

class BadRequestTest : public ::testing::TestWithParam<BadRequest> {
protected:
    // gtest constructs this fixture once per test case, so each row gets its own database and
    // server, and state left by one bad request cannot reach the next row.
    TestBackend backend;
};

TEST_P(BadRequestTest, AnswersAJsonErrorAndKeepsServing) {
    const BadRequest& bad = GetParam();
    const HttpAnswer answer =
        fetch(backend.url(), bad.method, bad.path, bad.body, backend.adminToken());
    EXPECT_EQ(answer.status, bad.status) << answer.text;
    ASSERT_TRUE(answer.body.is_object()) << answer.text;
    EXPECT_TRUE(answer.body["message"].is_string());
    // This follow-up request shows that the bad request neither crashed nor wedged the server.
    EXPECT_EQ(backend.get("/api/plans").status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRequestTest,
    ::testing::Values(
        BadRequest{"malformed_json", "POST", "/api/device/register", "{\"device_uid\": ", 400},
        BadRequest{"array_body", "POST", "/api/device/register", "[1, 2]", 400},
        BadRequest{"deep_nesting", "POST", "/api/device/register", std::string(5000, '['), 400},
        BadRequest{"invalid_utf8", "POST", "/api/device/register", "{\"device_uid\": \"\xff\xfe\"}",
                   400},
        BadRequest{"wrong_type", "POST", "/api/device/access-status",
                   R"({"device_uid": "d", "server_id": "4"})", 422},
        BadRequest{"huge_integer", "POST", "/api/admin/plans",
                   R"({"name": "x", "price_cents": 99999999999999999999})", 422},
        BadRequest{"huge_body", "POST", "/api/admin/plans",
                   "{\"name\": \"" + std::string(2 << 20, 'x') + "\"}", 413},
        BadRequest{"unknown_route", "GET", "/api/nothing", "", 404},
        BadRequest{"wrong_method", "DELETE", "/api/plans", "", 405},
        BadRequest{"id_not_a_number", "PUT", "/api/admin/plans/abc", "{}", 404},
        BadRequest{"id_out_of_range", "PUT", "/api/admin/plans/99999999999999999999", "{}", 404},
        BadRequest{"unknown_id", "DELETE", "/api/admin/servers/4242", "", 404},
        BadRequest{"bad_page", "GET", "/api/admin/devices?page=-1", "", 422}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::devbackend::test

#pragma once

#include "backend_server.h"
#include "clock.h"
#include "http/json.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>
#include <vector>

namespace zuvo::devbackend::test {

// A clock that only moves when the test says so.
class ManualClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
    void advance(std::chrono::milliseconds step) { milliseconds_ += step.count(); }

private:
    // 2030-01-15T10:00:00Z: far from month ends, so billing periods are easy to check.
    std::atomic<std::int64_t> milliseconds_{1'894'701'600'000};
};

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HttpAnswer {
    int status = 0;
    Json body;        // parsed JSON, or null when the body is not JSON
    std::string text; // the raw body
    httplib::Headers headers;
};

// Answers of `fetch` that could not be made at all carry status 0.
HttpAnswer fetch(const std::string& baseUrl, const std::string& method, const std::string& path,
                 const std::string& body = "", const std::string& token = "",
                 const std::string& contentType = "application/json");

// An in-process backend on 127.0.0.1 with a fresh, seeded database in a temporary folder and a
// manual clock. The seed has the accounts below, the plans Free (1), Premium Monthly (2) and
// Premium Yearly (3), and seven servers: 1-3 free, 4-7 paid, 7 not available.
class TestBackend {
public:
    static constexpr const char* kAdminEmail = "admin@zuvo.test";
    static constexpr const char* kAdminPassword = "admin-password";
    static constexpr const char* kUserEmail = "user@zuvo.test";
    static constexpr const char* kUserPassword = "user-password";
    static constexpr const char* kAccessCode = "DEMO2345";

    // Tests hash with few rounds (the stored format is the same); a test that needs sign-ins to
    // overlap asks for more. `returnOrigins` as BackendConfig has them.
    explicit TestBackend(int passwordIterations = 1000,
                         std::vector<std::string> returnOrigins = {});

    const std::string& url() const { return server_->baseUrl(); }
    ManualClock& clock() { return clock_; }

    HttpAnswer get(const std::string& path, const std::string& token = "");
    HttpAnswer post(const std::string& path, const Json& body, const std::string& token = "");
    HttpAnswer put(const std::string& path, const Json& body, const std::string& token = "");
    HttpAnswer remove(const std::string& path, const std::string& token = "");

    // Signs in and returns the access token; fails the test when that does not work.
    std::string signIn(const std::string& email, const std::string& password);
    std::string adminToken() { return signIn(kAdminEmail, kAdminPassword); }
    std::string userToken() { return signIn(kUserEmail, kUserPassword); }

private:
    ManualClock clock_;
    TemporaryDirectory directory_;
    std::unique_ptr<BackendServer> server_;
};

} // namespace zuvo::devbackend::test

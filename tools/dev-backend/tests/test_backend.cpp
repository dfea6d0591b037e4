/*
 * Runs a real backend server in-process and talks to it over HTTP. TestBackend points the config
 * at a database file in a fresh temporary folder, seeds the accounts, plans and servers, and then
 * starts the server. Every request helper goes through fetch. Members are declared clock, folder,
 * server, so the server is destroyed first and the folder it writes into is removed afterwards.
 */
#include "test_backend.h"

#include "seed.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace zuvo::devbackend::test {

std::chrono::system_clock::time_point ManualClock::now() const {
    // The time is held as milliseconds since the epoch in an atomic, so other threads can read it
    // while a test advances it.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(milliseconds_.load()));
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dev-backend-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates a folder with a unique name, so
    // the buffer must be writable.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // Errors are swallowed because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

HttpAnswer fetch(const std::string& baseUrl, const std::string& method, const std::string& path,
                 const std::string& body, const std::string& token,
                 const std::string& contentType) {
    httplib::Client client(baseUrl);
    client.set_read_timeout(std::chrono::seconds(60)); // generous: the machine may be loaded
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // Any method other than GET, POST or PUT is sent as DELETE.
    httplib::Result result = method == "GET"    ? client.Get(path, headers)
                             : method == "POST" ? client.Post(path, headers, body, contentType)
                             : method == "PUT"  ? client.Put(path, headers, body, contentType)
                                                : client.Delete(path, headers, body, contentType);
    HttpAnswer answer;
    if (!result)
        return answer;
    answer.status = result->status;
    answer.text = result->body;
    answer.headers = result->headers;
    // Parsing without exceptions gives a discarded value for a non-JSON body; it is turned into
    // null so tests can check is_object or is_null.
    answer.body = Json::parse(result->body, nullptr, false);
    if (answer.body.is_discarded())
        answer.body = nullptr;
    return answer;
}

TestBackend::TestBackend(int passwordIterations, std::vector<std::string> returnOrigins) {
    BackendConfig config;
    config.databaseFile = directory_.path() / "backend.sqlite";
    config.passwordIterations = passwordIterations;
    config.returnOrigins = std::move(returnOrigins);
    server_ = std::make_unique<BackendServer>(config, clock_);
    // Seeding happens before start, so no request can ever reach an empty database.
    seedIfEmpty(server_->context(),
                SeedOptions{kAdminEmail, kAdminPassword, kUserEmail, kUserPassword, kAccessCode});
    server_->start();
}

HttpAnswer TestBackend::get(const std::string& path, const std::string& token) {
    return fetch(url(), "GET", path, "", token);
}

HttpAnswer TestBackend::post(const std::string& path, const Json& body, const std::string& token) {
    return fetch(url(), "POST", path, body.dump(), token);
}

HttpAnswer TestBackend::put(const std::string& path, const Json& body, const std::string& token) {
    return fetch(url(), "PUT", path, body.dump(), token);
}

HttpAnswer TestBackend::remove(const std::string& path, const std::string& token) {
    return fetch(url(), "DELETE", path, "", token);
}

std::string TestBackend::signIn(const std::string& email, const std::string& password) {
    const HttpAnswer answer = post("/api/login", Json{{"email", email}, {"password", password}});
    EXPECT_EQ(answer.status, 200) << answer.text;
    return answer.body.is_object() ? answer.body.value("accessToken", "") : "";
}

} // namespace zuvo::devbackend::test

// Request throughput of the reference backend over keep-alive HTTP on 127.0.0.1: a public
// read, a signed-in write (the access check, which also meters traffic) and an admin page.
#include "backend_server.h"
#include "clock.h"
#include "http/json.h"
#include "seed.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>

namespace {

using namespace zuvo::devbackend;

struct BenchBackend {
    BenchBackend() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dev-backend-bench-XXXXXX").string();
        directory = mkdtemp(pattern.data());
        BackendConfig config;
        config.databaseFile = directory / "bench.sqlite";
        server = std::make_unique<BackendServer>(config, clock);
        seedIfEmpty(
            server->context(),
            SeedOptions{
                "admin@zuvo.test", "admin-password", "user@zuvo.test", "user-password", {}});
        server->start();
        httplib::Client client(server->baseUrl());
        const auto login =
            client.Post("/api/login", R"({"email":"admin@zuvo.test","password":"admin-password"})",
                        "application/json");
        token = Json::parse(login->body).at("accessToken").get<std::string>();
    }
    ~BenchBackend() {
        server->stop();
        std::filesystem::remove_all(directory);
    }

    SystemClock clock;
    std::filesystem::path directory;
    std::unique_ptr<BackendServer> server;
    std::string token;
};

BenchBackend& backend() {
    static BenchBackend instance;
    return instance;
}

void run(benchmark::State& state, const std::string& method, const std::string& path,
         const std::string& body) {
    httplib::Client client(backend().server->baseUrl());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Headers headers{{"Authorization", "Bearer " + backend().token}};
    for (auto _ : state) {
        const auto result = method == "GET" ? client.Get(path, headers)
                                            : client.Post(path, headers, body, "application/json");
        if (!result || result->status != 200)
            state.SkipWithError("request failed");
        benchmark::DoNotOptimize(result->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Trace(benchmark::State& state) {
    run(state, "GET", "/cdn-cgi/trace", "");
}

void ServerList(benchmark::State& state) {
    run(state, "GET", "/api/vpn/servers", "");
}

void AccessStatus(benchmark::State& state) {
    run(state, "POST", "/api/device/access-status",
        R"({"device_uid":"bench-device","server_id":1})");
}

void AdminUsersPage(benchmark::State& state) {
    run(state, "GET", "/api/admin/users?page=1&pageSize=10&search=&sortBy=id&sortDir=desc", "");
}

BENCHMARK(Trace)->UseRealTime();
BENCHMARK(ServerList)->UseRealTime();
BENCHMARK(AccessStatus)->UseRealTime();
BENCHMARK(AdminUsersPage)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

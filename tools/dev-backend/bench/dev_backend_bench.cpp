// Request throughput of the reference backend over keep-alive HTTP on 127.0.0.1: a public
// read, a signed-in write (the access check, which also meters traffic) and an admin page.
// Then the backend under abuse: how long a new request takes while 32 idle and 16 half-sent
// connections are held (goal: under 1 s), and the process's peak memory after an endless
// chunked body and a gzip body that unpacks to 800 MiB (both refused at 1 MiB).
#include "backend_server.h"
#include "clock.h"
#include "gzip_text.h"
#include "held_connections.h"
#include "http/json.h"
#include "raw_connection.h"
#include "seed.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <sys/resource.h>

namespace {

using namespace zuvo::devbackend;
namespace test = zuvo::devbackend::test;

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

// One new connection and request, timed while others hold the server.
void NewRequestWithHeldConnections(benchmark::State& state) {
    constexpr int kIdle = 32;
    constexpr int kHalfSent = 16;
    double slowest = 0;
    for (auto _ : state) {
        // Held afresh each time: the server drops idle ones after its keep-alive time.
        const test::HeldConnections held(backend().server->baseUrl(), kIdle, kHalfSent);
        const auto start = std::chrono::steady_clock::now();
        httplib::Client client(backend().server->baseUrl());
        client.set_read_timeout(std::chrono::seconds(30));
        const auto result = client.Get("/api/plans");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!result || result->status != 200)
            state.SkipWithError("the new request was not answered");
        state.SetIterationTime(took.count());
        slowest = std::max(slowest, took.count());
    }
    state.counters["held"] = kIdle + kHalfSent;
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["goal_ms"] = 1000;
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

// Sends `chunk` until the server stops taking it (or `limit` bytes are out); the answer's status.
int sendUntilRefused(const std::string& head, const std::string& chunk, std::size_t limit) {
    test::RawConnection connection(backend().server->baseUrl());
    connection.send(head);
    for (std::size_t sent = 0; sent < limit && connection.send(chunk); sent += chunk.size()) {
    }
    return connection.receive().status;
}

// The backend runs in this process, so the process's peak memory bounds what the server held.
void OversizedBodies(benchmark::State& state) {
    const std::string bomb = test::gzippedRepeat(' ', std::size_t{800} << 20);
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    const double before = peakMemoryMiB();
    for (auto _ : state) {
        const int chunked =
            sendUntilRefused("POST /api/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                             chunk, std::size_t{400} << 20);
        const int packed = sendUntilRefused("POST /api/login HTTP/1.1\r\nContent-Encoding: "
                                            "gzip\r\nContent-Length: " +
                                                std::to_string(bomb.size()) + "\r\n\r\n",
                                            bomb, bomb.size());
        if (chunked != 413 || packed != 413)
            state.SkipWithError("an oversized body was not refused with 413");
    }
    state.counters["gzip_KiB"] = static_cast<double>(bomb.size()) / 1024;
    state.counters["peak_MiB_before"] = before;
    state.counters["peak_MiB_after"] = peakMemoryMiB();
}

BENCHMARK(Trace)->UseRealTime();
BENCHMARK(ServerList)->UseRealTime();
BENCHMARK(AccessStatus)->UseRealTime();
BENCHMARK(AdminUsersPage)->UseRealTime();
BENCHMARK(NewRequestWithHeldConnections)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OversizedBodies)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

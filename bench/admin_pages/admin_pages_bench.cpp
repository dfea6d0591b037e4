// Cost of reading an administration page into records against its floor: parsing the answer
// text into JSON, which every answer pays. Goal: the records cost at most as much again as the
// parse (no copies of the document), linear in the entries, for the largest page the backend
// hands out (500) and the console's own sizes (10 users, 200 users for the choice lists).
#include "services/admin_api_service.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A users page as the backend writes it, members the records ignore included.
std::string usersPage(int entries) {
    JsonMap data = JsonMap::array();
    for (int i = 0; i < entries; ++i) {
        data.push_back({{"id", 1000 - i},
                        {"uuid", "8f2c41c6-3d0e-4a8e-9d9b-" + std::to_string(100000000000 + i)},
                        {"code", "CODE-" + std::to_string(i)},
                        {"name", "User number " + std::to_string(i)},
                        {"email", "user" + std::to_string(i) + "@zuvo.test"},
                        {"active", i % 3 != 0},
                        {"is_admin", false},
                        {"plan_id", i % 2 == 0 ? JsonMap(2) : JsonMap()},
                        {"subscription", i % 2 == 0 ? "active" : "free"},
                        {"traffic_used", 123456789LL * i},
                        {"traffic_limit", 10737418240LL},
                        {"devices_count", i % 5},
                        {"download_bytes", 98765432LL * i},
                        {"upload_bytes", 1234567LL * i},
                        {"subscription_ends_at", "2025-02-01T00:00:00Z"},
                        {"created_at", "2025-01-01T00:00:00Z"},
                        {"updated_at", "2025-01-02T00:00:00Z"}});
    }
    return JsonMap{{"data", data},
                   {"current_page", 1},
                   {"last_page", 3},
                   {"per_page", entries},
                   {"total", entries * 3}}
        .dump();
}

void parseOnly(benchmark::State& state) {
    const std::string text = usersPage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonMap::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void parseAndDecode(benchmark::State& state) {
    const std::string text = usersPage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AdminApiService::parseUsersPage(JsonMap::parse(text)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(parseOnly)->Arg(10)->Arg(200)->Arg(500);
BENCHMARK(parseAndDecode)->Arg(10)->Arg(200)->Arg(500);
BENCHMARK_MAIN();

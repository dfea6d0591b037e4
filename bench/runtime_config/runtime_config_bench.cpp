// Cost of buildRuntimeConfig against its floor: parsing the UI's configuration text and
// printing a document of the same output with the same JSON library. Goal: at most twice the
// floor, and linear in the number of selected applications.
#include "client/runtime_config.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Best of several batches: the least disturbed measurement of the work itself.
template <typename Work> double nanosecondsPerRun(Work&& work) {
    int runs = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < runs; ++i) {
            work();
        }
        if (Clock::now() - start > std::chrono::milliseconds(20)) {
            break;
        }
        runs *= 2;
    }
    double best = 1e300;
    for (int batch = 0; batch < 7; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < runs; ++i) {
            work();
        }
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        best = std::min(best, elapsed.count() / runs);
    }
    return best;
}

std::vector<std::string> applications(int count) {
    std::vector<std::string> apps;
    for (int i = 0; i < count; ++i) {
        apps.push_back("C:\\Program Files\\Vendor " + std::to_string(i) + "\\App" +
                       std::to_string(i) + "\\app" + std::to_string(i) + ".exe");
    }
    return apps;
}

} // namespace

int main() {
    std::ifstream in(ZUVO_UI_BASE_CONFIG, std::ios::binary);
    const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (base.empty()) {
        std::fprintf(stderr, "cannot read %s\n", ZUVO_UI_BASE_CONFIG);
        return 1;
    }

    std::printf("%8s %14s %14s %8s %12s\n", "apps", "floor ns", "build ns", "ratio",
                "build ns/app");
    double buildWithout = 0;
    for (int count : {0, 1000, 2000, 4000}) {
        const auto apps = applications(count);
        const std::string output = zuvo::client::buildRuntimeConfig(base, "block", apps);
        volatile std::size_t sink = 0;

        // The floor parses the input and prints a document as large as the output.
        const nlohmann::json outputDocument = nlohmann::json::parse(output);
        const double floor = nanosecondsPerRun([&] {
            sink = sink + nlohmann::json::parse(base).size();
            sink =
                sink +
                outputDocument.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict).size();
        });
        const double build = nanosecondsPerRun(
            [&] { sink = sink + zuvo::client::buildRuntimeConfig(base, "block", apps).size(); });
        if (count == 0) {
            buildWithout = build;
        }
        std::printf("%8d %14.0f %14.0f %8.2f %12.1f\n", count, floor, build, build / floor,
                    count ? (build - buildWithout) / count : 0.0);
    }
    return 0;
}

/*
 * Starts the pathmender binary of this build inside a test network namespace through ip netns
 * exec, with an environment that points its run folder at a temporary folder and its system bus at
 * the given address or at a socket that does not exist. Every run writes to the same log file in a
 * second temporary folder, which output reads back for failure messages.
 */
#include "route-helper/tests/support/pathmender_runner.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zuvo::route_helper::testing {

namespace {

// Returns the first ip binary found at fixed absolute paths and throws if there is none.
std::string ipCommandPath() {
    for (const char* path : {"/usr/bin/ip", "/bin/ip", "/usr/sbin/ip", "/sbin/ip"}) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    throw std::runtime_error("no ip command (iproute2)");
}

} // namespace

PathmenderRunner::PathmenderRunner(const TestNetwork& network, std::string busAddress)
    : network_(network) {
    if (busAddress.empty()) {
        // No file is ever created at this path in the log folder, so any bus call from the helper
        // fails rather than reaching the host's bus.
        busAddress = "unix:path=" + (logFolder_.path() / "no-bus").string();
    }
    environment_ = {{"ZUVO_VPN_RUN_DIR", runFolder_.utf8()},
                    {"DBUS_SYSTEM_BUS_ADDRESS", busAddress}};
}

std::string PathmenderRunner::executablePath() {
    return ZUVO_TEST_PATHMENDER_PATH;
}

void PathmenderRunner::setEnvironment(const std::string& name, const std::string& value) {
    environment_.emplace_back(name, value);
}

int PathmenderRunner::run(const std::string& verb, const std::string& host) {
    auto process = launch(verb, host);
    // On timeout the process is killed before the throw, and the message includes everything
    // logged so far.
    if (!process.waitForExit(std::chrono::seconds(90))) {
        process.kill();
        throw std::runtime_error("pathmender " + verb + " did not end: " + output());
    }
    return static_cast<int>(process.exitCode().code);
}

platform::Process PathmenderRunner::launch(const std::string& verb, const std::string& host) {
    platform::SpawnRequest request;
    // `ip netns exec` runs the helper itself (no extra process), so its id is the helper's.
    request.executable = ipCommandPath();
    request.arguments = {"netns", "exec", network_.name(), executablePath(), verb, host};
    request.outputFile = (logFolder_.path() / "output.log").string();
    request.environment = environment_;
    platform::SpawnFailure failure;
    auto process = platform::Process::spawn(request, &failure);
    if (!process) {
        throw std::runtime_error("cannot start pathmender: error " +
                                 std::to_string(failure.errorCode));
    }
    return std::move(*process);
}

std::string PathmenderRunner::output() const {
    std::ifstream file(logFolder_.path() / "output.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace zuvo::route_helper::testing

// Wall time of `pathmender start` and `pathmender stop` as the service runs them (a process
// each, to its exit), in a test network with the tunnel up: without systemd-resolved, and with
// a stand-in of resolved on a private bus. The floor is starting and reaping /bin/true the
// same way. The bench enters the namespace itself, so no `ip netns exec` is in the figures.
#include "route-helper/tests/support/fake_resolved.h"
#include "route-helper/tests/support/pathmender_runner.h"
#include "route-helper/tests/support/test_network.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zuvo::route_helper::testing;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 50;

struct Timed {
    double milliseconds;
    int exitCode;
};

Timed timeRun(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto begin = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - begin).count(),
            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

void report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(share * samples.size()))];
    };
    std::printf("%-36s median %7.2f ms   p90 %7.2f ms   min %7.2f ms   max %7.2f ms   (%zu runs)\n",
                what, at(0.5), at(0.9), samples.front(), samples.back(), samples.size());
}

// A run folder below `parent`, removed again.
class RunFolder {
public:
    explicit RunFolder(const std::string& parent) : path_(parent + "/zuvo-pm-bench-XXXXXX") {
        if (mkdtemp(path_.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
    }
    ~RunFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void measure(const std::string& label, const std::string& busAddress, const std::string& parent) {
    const RunFolder runFolder(parent);
    const std::vector<std::string> env = {"ZUVO_VPN_RUN_DIR=" + runFolder.path(),
                                          "DBUS_SYSTEM_BUS_ADDRESS=" + busAddress};
    const auto helper = PathmenderRunner::executablePath();
    std::vector<double> starts, stops;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = timeRun({helper, "start", "203.0.113.10"}, env);
        const auto stop = timeRun({helper, "stop", "203.0.113.10"}, env);
        if (start.exitCode != 0 || stop.exitCode != 0) {
            std::fprintf(stderr, "%s: start %d, stop %d\n", label.c_str(), start.exitCode,
                         stop.exitCode);
            std::exit(1);
        }
        starts.push_back(start.milliseconds);
        stops.push_back(stop.milliseconds);
    }
    report(("start, " + label).c_str(), starts);
    report(("stop, " + label).c_str(), stops);
}

} // namespace

int main() {
    if (const auto why = TestNetwork::unavailableReason(); !why.empty()) {
        std::printf("pathmender_bench skipped: %s\n", why.c_str());
        return 0;
    }
    TestNetwork network;
    network.addTunnel(false);
    PrivateBus bus;
    FakeResolved resolved(bus.address(), false);

    const int home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int inside = open(("/run/netns/" + network.name()).c_str(), O_RDONLY | O_CLOEXEC);
    // The fake's thread stays where it is; only this thread, and what it starts, moves.
    if (home < 0 || inside < 0 || setns(inside, CLONE_NEWNET) != 0) {
        std::perror("setns");
        return 1;
    }
    std::vector<double> floor;
    for (int round = 0; round < kRounds; ++round) {
        floor.push_back(timeRun({"/bin/true"}, {}).milliseconds);
    }
    report("floor: start and reap /bin/true", floor);
    // /run is a tmpfs on a systemd machine; on a disk every record costs its fsyncs.
    const std::string noBus = "unix:path=/nonexistent/bus";
    measure("no resolved, tmpfs", noBus, "/dev/shm");
    measure("resolved (stand-in), tmpfs", bus.address(), "/dev/shm");
    measure("no resolved, state on disk", noBus, std::filesystem::temp_directory_path());
    setns(home, CLONE_NEWNET);
    close(home);
    close(inside);
    return 0;
}

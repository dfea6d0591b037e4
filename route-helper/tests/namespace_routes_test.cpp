// The helper against a real kernel, in network namespaces the tests make: where `ip route get`
// sends the server, an outside address (IPv4 and IPv6) and the LAN before start, after start
// and after stop, and what stop removes after a killed, stopped or failed start.
#include "route-helper/exit_codes.h"
#include "route-helper/tests/support/pathmender_runner.h"
#include "route-helper/tests/support/test_network.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::route_helper {
namespace {

using testing::PathmenderRunner;
using testing::TestNetwork;

constexpr const char* kViaUplink4 = "via 10.77.0.1 dev uplink0";
constexpr const char* kViaUplink6 = "via fd77::1 dev uplink0";
constexpr const char* kIntoTunnel = "dev zuvo_vpn0";
constexpr const char* kOnLan = "dev uplink0";
constexpr const char* kOutside4 = "192.0.2.80";
constexpr const char* kOutside6 = "2001:db8:ffff::80";
constexpr const char* kLan4 = "10.77.0.50";
constexpr const char* kLan6 = "fd77::50";

int code(ExitCode exitCode) {
    return static_cast<int>(exitCode);
}

std::string viaUplink(const std::string& address) {
    return address.find(':') == std::string::npos ? kViaUplink4 : kViaUplink6;
}

struct Probe {
    std::string address;
    std::string before;  // and after stop
    std::string started; // while the tunnel is up
};

class NamespaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = TestNetwork::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        network_.emplace();
        runner_.emplace(*network_);
    }

    TestNetwork& network() { return *network_; }
    PathmenderRunner& runner() { return *runner_; }

    // "address: path" lines, the whole table at once, so a failure shows every row.
    std::string actualPaths(const std::vector<Probe>& probes) {
        std::string table;
        for (const auto& probe : probes) {
            table += probe.address + ": " + network().pathTo(probe.address) + "\n";
        }
        return table;
    }
    static std::string expectedPaths(const std::vector<Probe>& probes, bool started) {
        std::string table;
        for (const auto& probe : probes) {
            table += probe.address + ": " + (started ? probe.started : probe.before) + "\n";
        }
        return table;
    }

    // Waits until a running start has put its route for `address` in place (it then waits
    // for the tunnel); false when the helper ended or nothing came within 30 s.
    bool waitForServerRoute(platform::Process& helper, const std::string& address) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (network().helperRoutes().find(address) != std::string::npos) {
                return true;
            }
            if (helper.waitForExit(std::chrono::milliseconds(0))) {
                return false;
            }
            helper.waitForExit(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::optional<TestNetwork> network_;
    std::optional<PathmenderRunner> runner_;
};

struct RouteCase {
    const char* name;
    const char* host;
    std::vector<std::string> serverAddresses;
    const char* hostsFile; // nullptr: the host is a literal
    bool tunnelHasIpv6;
    const char* serverPath = nullptr; // nullptr: via the uplink's gateway of its family
};

class RouteTableTest : public NamespaceTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTableTest, StartSendsAllButTheServerIntoTheTunnelAndStopRestoresTheTables) {
    const auto& routeCase = GetParam();
    if (routeCase.hostsFile != nullptr) {
        network().setHosts(routeCase.hostsFile);
    }
    network().addTunnel(routeCase.tunnelHasIpv6);
    std::vector<Probe> probes;
    for (const auto& address : routeCase.serverAddresses) {
        const std::string path = routeCase.serverPath ? routeCase.serverPath : viaUplink(address);
        probes.push_back({address, path, path});
    }
    probes.push_back({kOutside4, kViaUplink4, kIntoTunnel});
    // Without IPv6 in the tunnel, IPv6 must not go around it.
    probes.push_back(
        {kOutside6, kViaUplink6, routeCase.tunnelHasIpv6 ? kIntoTunnel : "unreachable"});
    probes.push_back({kLan4, kOnLan, kOnLan});
    probes.push_back({kLan6, kOnLan, kOnLan});
    const auto tablesBefore = network().mainTables();
    ASSERT_EQ(actualPaths(probes), expectedPaths(probes, false));

    ASSERT_EQ(runner().run("start", routeCase.host), 0) << runner().output();
    EXPECT_EQ(actualPaths(probes), expectedPaths(probes, true));
    // The user's default routes stay as they were.
    EXPECT_NE(network().mainTables().find("default via 10.77.0.1 dev uplink0"), std::string::npos);

    ASSERT_EQ(runner().run("stop", routeCase.host), 0) << runner().output();
    EXPECT_EQ(actualPaths(probes), expectedPaths(probes, false));
    EXPECT_EQ(network().mainTables(), tablesBefore);
    EXPECT_FALSE(std::filesystem::exists(runner().stateFile()));
    EXPECT_EQ(runner().run("stop", routeCase.host), code(ExitCode::NothingToRemove));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RouteTableTest,
    ::testing::Values(
        RouteCase{"Ipv4Literal", "203.0.113.10", {"203.0.113.10"}, nullptr, false},
        RouteCase{
            "Ipv6LiteralWithIpv6InTheTunnel", "2001:db8:5::10", {"2001:db8:5::10"}, nullptr, true},
        RouteCase{"NameOfBothFamilies",
                  "vpn.zuvo.test",
                  {"203.0.113.20", "2001:db8:5::20"},
                  "127.0.0.1 localhost\n203.0.113.20 vpn.zuvo.test\n2001:db8:5::20 vpn.zuvo.test\n",
                  false},
        // On the LAN itself: its route has no gateway.
        RouteCase{"ServerOnTheLan", "10.77.0.9", {"10.77.0.9"}, nullptr, false, kOnLan}),
    [](const auto& info) { return std::string(info.param.name); });

struct InterruptCase {
    const char* name;
    int signal;
    int helperExit; // what the helper ends with
    int stopExit;   // what the stop after it answers
};

class InterruptedStartTest : public NamespaceTest,
                             public ::testing::WithParamInterface<InterruptCase> {};

// The start is caught while it waits for the tunnel, with its server route in place.
TEST_P(InterruptedStartTest, LeavesNothingBehindOnceStopHasRun) {
    const auto tablesBefore = network().mainTables();
    auto helper = runner().launch("start", "203.0.113.10");
    ASSERT_TRUE(waitForServerRoute(helper, "203.0.113.10")) << runner().output();

    ::kill(static_cast<pid_t>(helper.id()), GetParam().signal);
    ASSERT_TRUE(helper.waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(static_cast<int>(helper.exitCode().code), GetParam().helperExit) << runner().output();
    EXPECT_EQ(runner().run("stop", "203.0.113.10"), GetParam().stopExit) << runner().output();
    EXPECT_EQ(network().mainTables(), tablesBefore);
    EXPECT_EQ(runner().run("stop", "203.0.113.10"), code(ExitCode::NothingToRemove));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedStartTest,
    ::testing::Values(
        // Killed outright: the state file still names the route, and stop removes it.
        InterruptCase{"Killed", SIGKILL, 128 + SIGKILL, code(ExitCode::Success)},
        // Asked to stop: the helper undoes its own work.
        InterruptCase{"Terminated", SIGTERM, code(ExitCode::Interrupted),
                      code(ExitCode::NothingToRemove)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NamespaceTest, WaitsForTheEngineToCreateTheTunnel) {
    auto helper = runner().launch("start", "203.0.113.10");
    ASSERT_TRUE(waitForServerRoute(helper, "203.0.113.10")) << runner().output();
    network().addTunnel(false);
    ASSERT_TRUE(helper.waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(helper.exitCode().code, 0u) << runner().output();
    EXPECT_EQ(network().pathTo(kOutside4), kIntoTunnel);
    EXPECT_EQ(runner().run("stop", "203.0.113.10"), 0);
}

TEST_F(NamespaceTest, GivesUpOnATunnelThatNeverComesAndUndoesItsRoutes) {
    const auto tablesBefore = network().mainTables();
    runner().setEnvironment("ZUVO_VPN_TUNNEL_WAIT_MS", "300");
    EXPECT_EQ(runner().run("start", "203.0.113.10"), code(ExitCode::NoTunnel));
    EXPECT_EQ(network().mainTables(), tablesBefore);
    EXPECT_FALSE(std::filesystem::exists(runner().stateFile()));
}

TEST_F(NamespaceTest, StopAfterTheEngineEndedRemovesWhatIsLeft) {
    const auto tablesWithoutTunnel = network().mainTables();
    network().addTunnel(false);
    ASSERT_EQ(runner().run("start", "203.0.113.10"), 0) << runner().output();
    // The tunnel's routes go with its device; the server's route stays until stop.
    network().removeTunnel();
    EXPECT_NE(network().helperRoutes(), "");
    EXPECT_EQ(runner().run("stop", "203.0.113.10"), 0) << runner().output();
    EXPECT_EQ(network().mainTables(), tablesWithoutTunnel);
}

TEST_F(NamespaceTest, ASecondStartReplacesTheFirst) {
    network().addTunnel(false);
    const auto tablesBefore = network().mainTables();
    ASSERT_EQ(runner().run("start", "203.0.113.10"), 0) << runner().output();
    ASSERT_EQ(runner().run("start", "198.51.100.20"), 0) << runner().output();
    const auto routes = network().helperRoutes();
    EXPECT_EQ(routes.find("203.0.113.10"), std::string::npos) << routes;
    EXPECT_NE(routes.find("198.51.100.20 via 10.77.0.1 dev uplink0"), std::string::npos) << routes;
    EXPECT_EQ(network().pathTo("203.0.113.10"), kIntoTunnel);
    EXPECT_EQ(runner().run("stop", "198.51.100.20"), 0);
    EXPECT_EQ(network().mainTables(), tablesBefore);
}

TEST_F(NamespaceTest, FailsRatherThanShareTheAddressSpaceWithAnotherVpn) {
    network().addTunnel(false);
    network().addForeignRoute("128.0.0.0/1 via 10.77.0.1 dev uplink0");
    const auto tablesBefore = network().mainTables();
    EXPECT_EQ(runner().run("start", "203.0.113.10"), code(ExitCode::KernelRefused));
    // The other program's route is still there, and nothing of ours is.
    EXPECT_EQ(network().mainTables(), tablesBefore);
    EXPECT_EQ(runner().run("stop", "203.0.113.10"), code(ExitCode::NothingToRemove));
}

} // namespace
} // namespace zuvo::route_helper

// The tunnel's DNS through systemd-resolved: the helper against a stand-in of resolved's link
// methods on a private bus (the machine's own resolved is never touched).
#include "route-helper/exit_codes.h"
#include "route-helper/tests/support/fake_resolved.h"
#include "route-helper/tests/support/pathmender_runner.h"
#include "route-helper/tests/support/test_network.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::route_helper {
namespace {

using testing::FakeResolved;
using testing::PathmenderRunner;
using testing::PrivateBus;
using testing::TestNetwork;

struct DnsCase {
    const char* name;
    bool resolvedRuns;
    bool resolvedRefuses;
    bool engineEndsBeforeStop;
    ExitCode startExit;
    ExitCode stopExit;
    // "#" stands for the tunnel's interface index.
    std::vector<std::string> callsAfterStart;
    std::vector<std::string> callsAfterStop;
};

// The three calls a successful start makes, in order: the servers, "~." so every domain is looked
// up through the tunnel, and the tunnel as the default DNS route.
const std::vector<std::string> kTunnelDns = {"SetLinkDNS # 1.1.1.1 8.8.8.8", "SetLinkDomains # ~.",
                                             "SetLinkDefaultRoute # yes"};

// Only the first '#' of each call is replaced: "RevertLink #" with index 7 becomes "RevertLink 7".
std::vector<std::string> withIndex(std::vector<std::string> calls, int ifindex) {
    for (auto& call : calls) {
        call.replace(call.find('#'), 1, std::to_string(ifindex));
    }
    return calls;
}

std::vector<std::string> concat(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class TunnelDnsTest : public ::testing::TestWithParam<DnsCase> {
protected:
    // Skips rather than fails where namespaces cannot be made or no dbus-daemon exists to host the
    // private bus.
    void SetUp() override {
        if (const auto why = TestNetwork::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        if (!std::filesystem::exists("/usr/bin/dbus-daemon")) {
            GTEST_SKIP() << "no dbus-daemon (package dbus-daemon)";
        }
    }
};

TEST_P(TunnelDnsTest, SetsTheTunnelsDnsForEveryDomainAndRevertsIt) {
    const auto& dnsCase = GetParam();
    TestNetwork network;
    PrivateBus bus;
    // Stays empty in the NotRunning case: nothing answers on the bus and the call lists are not
    // checked.
    std::optional<FakeResolved> resolved;
    if (dnsCase.resolvedRuns) {
        resolved.emplace(bus.address(), dnsCase.resolvedRefuses);
    }
    PathmenderRunner runner(network, bus.address());
    network.addTunnel(false);
    // Read once the tunnel exists, since the expected calls carry its index.
    const int tunnel = network.ifindex(testing::kTunnel);
    // Taken with the tunnel already up, so a failed start must leave the tables exactly as the
    // tunnel alone left them.
    const auto tablesBefore = network.mainTables();

    EXPECT_EQ(runner.run("start", "203.0.113.10"), static_cast<int>(dnsCase.startExit))
        << runner.output();
    if (resolved) {
        EXPECT_EQ(resolved->calls(), withIndex(dnsCase.callsAfterStart, tunnel));
    }
    if (dnsCase.startExit != ExitCode::Success) {
        EXPECT_EQ(network.mainTables(), tablesBefore);
    }
    // Closing the device before "stop" plays an engine that ended first; with the device gone the
    // helper makes no RevertLink call.
    if (dnsCase.engineEndsBeforeStop) {
        network.removeTunnel();
    }
    EXPECT_EQ(runner.run("stop", "203.0.113.10"), static_cast<int>(dnsCase.stopExit))
        << runner.output();
    if (resolved) {
        EXPECT_EQ(resolved->calls(), withIndex(dnsCase.callsAfterStop, tunnel));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resolved, TunnelDnsTest,
    ::testing::Values(
        DnsCase{"Running", true, false, false, ExitCode::Success, ExitCode::Success, kTunnelDns,
                concat(kTunnelDns, {"RevertLink #"})},
        // A tunnel whose look-ups would still go to the LAN's resolver is not a tunnel.
        DnsCase{"Refusing",
                true,
                true,
                false,
                ExitCode::DnsRefused,
                ExitCode::NothingToRemove,
                {"SetLinkDNS # 1.1.1.1 8.8.8.8", "RevertLink #"},
                {"SetLinkDNS # 1.1.1.1 8.8.8.8", "RevertLink #"}},
        // The device took resolved's settings for it along.
        DnsCase{"EngineEndedFirst", true, false, true, ExitCode::Success, ExitCode::Success,
                kTunnelDns, kTunnelDns},
        DnsCase{"NotRunning", false, false, false, ExitCode::Success, ExitCode::Success, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::route_helper

/*
 * Checks isValidHost against a table of hosts, each run as its own parameterized case that prints
 * the host when it fails. Names in any letter case, IPv4 and IPv6 literals and a 253-character
 * name pass. Longer names, empty text, and anything with a space, newline, quote, slash,
 * semicolon, zone index, bracket, underscore, NUL or non-ASCII byte are refused.
 */
#include "route-helper/host_name.h"

#include <gtest/gtest.h>
#include <string>

namespace zuvo::route_helper {
namespace {

struct HostCase {
    std::string host;
    bool valid;
};

class HostNameTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostNameTest, AcceptsNamesAndLiteralsOnly) {
    EXPECT_EQ(isValidHost(GetParam().host), GetParam().valid) << GetParam().host;
}

// The NUL case is built with an explicit length of 5, since a plain string literal would end at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HostNameTest,
    ::testing::Values(HostCase{"vpn.example.com", true}, HostCase{"VPN-1.Example.COM", true},
                      HostCase{"203.0.113.10", true}, HostCase{"2001:db8::10", true},
                      HostCase{std::string(253, 'a'), true}, HostCase{std::string(254, 'a'), false},
                      HostCase{"", false},
                      // Nothing that could become another argument, a path or a shell word.
                      HostCase{"vpn example.com", false}, HostCase{"vpn.example.com\n", false},
                      HostCase{"\"vpn\"", false}, HostCase{"../etc/passwd", false},
                      HostCase{"vpn;reboot", false}, HostCase{"fe80::1%eth0", false},
                      HostCase{"[2001:db8::1]", false}, HostCase{"vpn_1.example.com", false},
                      HostCase{std::string("vpn\0x", 5), false},
                      HostCase{"v\xc3\xa9pn.example.com", false}));

} // namespace
} // namespace zuvo::route_helper

/*
 * Tests the state file's text format and its on-disk store: formatState and parseState must
 * round-trip a state exactly, parseState must reject every malformed line or broken limit with a
 * HelperError, and StateStore must keep a single owner-only file that it neither follows through a
 * link nor reads from a FIFO or an oversized file. The unicast, unreachable and fullState helpers
 * build entries with gateways of both families, routes with no gateway, half-space splits and a
 * tunnel DNS entry, so one state covers every line kind.
 */
#include "route-helper/helper_error.h"
#include "route-helper/state_file.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zuvo::route_helper {
namespace {

using namespace std::string_literals;

// A null gateway leaves the gateway unset, which formats as a line with no "via"; the
// destination's parse result is dereferenced directly, so callers must pass a parseable address.
RouteEntry unicast(const char* destination, std::uint8_t length, const char* gateway, int ifindex) {
    RouteEntry route;
    route.destination = *IpAddress::parse(destination);
    route.prefixLength = length;
    if (gateway != nullptr) {
        route.gateway = IpAddress::parse(gateway);
    }
    route.ifindex = ifindex;
    return route;
}

RouteEntry unreachable(const char* destination, std::uint8_t length) {
    RouteEntry route;
    route.kind = RouteEntry::Kind::Unreachable;
    route.destination = *IpAddress::parse(destination);
    route.prefixLength = length;
    return route;
}

HelperState fullState() {
    return {"vpn.example.com",
            {unicast("203.0.113.10", 32, "10.77.0.1", 3),
             unicast("2001:db8:5::10", 128, "fe80::1", 3), unicast("198.51.100.7", 32, nullptr, 3),
             unicast("0.0.0.0", 1, nullptr, 7), unicast("128.0.0.0", 1, nullptr, 7),
             unreachable("::", 1), unreachable("8000::", 1), TunnelDnsEntry{7, "zuvo_vpn0"}}};
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(StateFileTest, ReadsBackWhatItWrote) {
    const auto state = fullState();
    const auto text = formatState(state);
    EXPECT_EQ(text, "pathmender-state 1\n"
                    "host vpn.example.com\n"
                    "route unicast 203.0.113.10/32 via 10.77.0.1 dev 3\n"
                    "route unicast 2001:db8:5::10/128 via fe80::1 dev 3\n"
                    "route unicast 198.51.100.7/32 dev 3\n"
                    "route unicast 0.0.0.0/1 dev 7\n"
                    "route unicast 128.0.0.0/1 dev 7\n"
                    "route unreachable ::/1\n"
                    "route unreachable 8000::/1\n"
                    "dns 7 zuvo_vpn0\n");
    EXPECT_EQ(parseState(text), state);
    // A state with a host and no entries is valid and parses to an empty list, and the host may be
    // an IP literal.
    EXPECT_EQ(parseState("pathmender-state 1\nhost 10.0.0.1\n"), (HelperState{"10.0.0.1", {}}));
}

class StateFileRejectionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StateFileRejectionTest, RejectsAnythingElse) {
    // Each case follows a valid header and host line, so any rejection comes from the parameter
    // alone.
    const std::string text = "pathmender-state 1\nhost vpn.example.com\n" + GetParam();
    try {
        parseState(text);
        // Reaching this line means the text was accepted; the catch below also checks that the
        // error carries the state-file exit code.
        FAIL() << "accepted: " << text;
    } catch (const HelperError& error) {
        EXPECT_EQ(error.code(), ExitCode::StateFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StateFileRejectionTest,
    ::testing::Values(
        "route unicast 203.0.113.10/32 via 10.77.0.1 dev 3", // no final line feed
        "\n", "route\n", "rule 0.0.0.0/1 dev 3\n", "route unicast 203.0.113.10 dev 3\n",
        "route unicast 203.0.113.10/33 dev 3\n", "route unicast 203.0.113.10/-1 dev 3\n",
        "route unicast 203.0.113.10/+8 dev 3\n", "route unicast 203.0.113.0/23 dev 3\n",
        "route unicast 256.0.113.10/32 dev 3\n", "route unicast 203.0.113.10/32\n",
        "route unicast 203.0.113.10/32 dev 0\n", "route unicast 203.0.113.10/32 dev 2147483648\n",
        "route unicast 203.0.113.10/32 dev x\n",
        "route unicast 203.0.113.10/32 via fe80::1 dev 3\n",
        "route unicast 203.0.113.10/32 via 10.77.0.1\n", "route unicast 203.0.113.10/32  dev 3\n",
        "route unicast 203.0.113.10/32 dev 3 \n", "route unicast 203.0.113.10/32 dev 3 table 7\n",
        "route blackhole ::/1\n", "route unreachable ::/1 dev 3\n", "route unreachable 8000::/0\n",
        "route unreachable ::/0\n", "route unicast 0.0.0.0/0 dev 3\n",
        "route unicast 203.0.113.10/32 dev 3\r\n", "dns 7\n", "dns 0 zuvo_vpn0\n",
        "dns 7 zuvo_vpn0_much_too_long\n", "dns 7 ../x\n", "dns 7 zuvo vpn0\n",
        "host other.example.com\n", "pathmender-state 1\n",
        "route unicast 203.0.113.10/32 dev 3\0\n"s));

TEST(StateFileTest, RejectsAWrongHeaderOrHostAndEveryLimit) {
    std::string tooMany = "pathmender-state 1\nhost h\n";
    // Runs kMaxStateChanges + 1 times, one entry past the limit.
    for (std::size_t i = 0; i <= kMaxStateChanges; ++i) {
        tooMany += "route unreachable ::/1\n";
    }
    std::string tooLarge = "pathmender-state 1\nhost h\n";
    // Appends until the text is larger than kMaxStateFileBytes, so it is over the limit whatever
    // the line length.
    while (tooLarge.size() <= kMaxStateFileBytes) {
        tooLarge += "dns 7 zuvo_vpn0\n";
    }
    for (const std::string& text :
         {std::string(), std::string("pathmender-state 2\nhost h\n"),
          std::string("pathmender-state 1\n"), std::string("pathmender-state 1\nhost a b\n"),
          std::string("pathmender-state 1\nhost vpn;x\n"), tooMany, tooLarge}) {
        // Only the first 60 characters are printed, keeping failures on the long inputs readable.
        EXPECT_THROW(parseState(text), HelperError) << text.substr(0, 60);
    }
}

TEST(StateStoreTest, KeepsTheStateAsAnOwnerOnlyFileAndNothingElse) {
    test_support::TempDir dir;
    const StateStore store(dir.path());
    // A store with no file yet loads as no state instead of throwing.
    EXPECT_EQ(store.load(), std::nullopt);

    store.save(fullState());
    EXPECT_EQ(store.load(), fullState());
    struct stat info {};
    ASSERT_EQ(stat(store.file().c_str(), &info), 0);
    // Only the permission bits are compared; 0600 means read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A single entry in the folder shows that saving leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    store.remove();
    // A second remove checks that removing an absent file is not an error.
    store.remove();
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST(StateStoreTest, ReadsNoLinkFifoOrOversizedFile) {
    test_support::TempDir dir;
    const StateStore store(dir.path());
    const auto elsewhere = dir.path() / "elsewhere";
    writeFile(elsewhere, formatState(fullState()));

    // A link at the state path pointing to a valid state must be refused, not followed.
    std::filesystem::create_symlink(elsewhere, store.file());
    EXPECT_THROW(store.load(), HelperError);
    std::filesystem::remove(store.file());

    ASSERT_EQ(mkfifo(store.file().c_str(), 0600), 0);
    EXPECT_THROW(store.load(), HelperError); // and does not wait for a writer
    std::filesystem::remove(store.file());

    // A valid state padded past the byte limit must be refused even though its start would parse.
    writeFile(store.file(), formatState(fullState()) + std::string(kMaxStateFileBytes, '#'));
    EXPECT_THROW(store.load(), HelperError);

    // A save replaces what is at the path, a link included, and never writes through it.
    std::filesystem::remove(store.file());
    std::filesystem::create_symlink(elsewhere, store.file());
    store.save(HelperState{"10.0.0.1", {}});
    EXPECT_FALSE(std::filesystem::is_symlink(store.file()));
    // The link's target still holds its first contents, so the save replaced the link rather than
    // writing through it.
    std::ifstream original(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}), formatState(fullState()));
}

} // namespace
} // namespace zuvo::route_helper

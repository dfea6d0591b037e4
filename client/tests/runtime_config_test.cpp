/*
 * Tests buildRuntimeConfig and normalizeAppFilter. Most cases go through one table: each row gives
 * a base configuration, a mode and applications. It expects either a summary of the built
 * outbounds and rules or the exact text of the RuntimeConfigError. Further tests compare whole
 * printed output and check that the service's engineRunConfig accepts the deepest configuration
 * the builder lets through. One more checks that the UI's own configuration comes back unchanged
 * except for its rules.
 */
#include "client/runtime_config.h"
#include "service/engine_run_config.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace zuvo::client {
namespace {

using nlohmann::json;

// Base outbounds: proxy, an own "direct", a foreign tag and an untagged one; routing with
// rules of its own and balancers.
constexpr const char* kBase =
    R"({"log":{"loglevel":"debug"},"inbounds":[{"tag":"tun-in","protocol":"tun"}],)"
    R"("routing":{"domainStrategy":"AsIs","rules":[{"type":"field","ip":["geoip:private"],)"
    R"("outboundTag":"direct"}],"balancers":[{"tag":"b"}]},)"
    R"("outbounds":[{"tag":"proxy","protocol":"vless"},)"
    R"({"tag":"direct","protocol":"freedom","settings":{"x":1}},)"
    R"({"tag":"other","protocol":"dns"},{"protocol":"untagged"}]})";

// Holds only a proxy outbound, which is enough for a case to get as far as the applications.
constexpr const char* kProxyOnly = R"({"outbounds":[{"tag":"proxy","protocol":"vless"}]})";

// Outbound tags in order and each rule as matcher>outbound, e.g.
// "direct,proxy,block | tun-in>proxy process[a,b]>proxy bittorrent>block".
std::string summary(const json& config) {
    // Each tag is followed by a comma, so the outbounds part ends in ", |". Only the first
    // inboundTag or protocol of a rule is shown.
    std::ostringstream out;
    for (const auto& outbound : config.at("outbounds")) {
        out << outbound.at("tag").get<std::string>() << ",";
    }
    out << " |";
    for (const auto& rule : config.at("routing").at("rules")) {
        // Every rule must be a field rule. A failure here is recorded, but the summary is still
        // built.
        EXPECT_EQ(rule.at("type"), "field");
        out << " ";
        // A rule is named by its inboundTag first, then its process list, and otherwise by its
        // first protocol.
        if (rule.contains("inboundTag")) {
            out << rule["inboundTag"][0].get<std::string>();
        } else if (rule.contains("process")) {
            out << "process[";
            for (const auto& p : rule["process"]) {
                out << p.get<std::string>() << (&p == &rule["process"].back() ? "" : ",");
            }
            out << "]";
        } else {
            out << rule.at("protocol")[0].get<std::string>();
        }
        out << ">" << rule.at("outboundTag").get<std::string>();
    }
    return out.str();
}

struct BuildCase {
    const char* name;
    std::string base;
    std::string mode;
    std::vector<std::string> apps;
    std::string expectedSummary; // empty when an error is expected
    std::string expectedError = {};
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

class BuildRuntimeConfigTest : public testing::TestWithParam<BuildCase> {};

// In the table, allow mode puts direct first and sends listed processes to proxy. Block and
// disallow keep proxy first and send the processes to direct. An unknown mode such as "Allow" adds
// no process rule, and foreign and untagged outbounds are dropped.
TEST_P(BuildRuntimeConfigTest, RewritesOutboundsAndRules) {
    const BuildCase& c = GetParam();
    // A RuntimeConfigError with other text fails the expectation; an exception of any other type
    // leaves the test and fails it.
    if (!c.expectedError.empty()) {
        try {
            buildRuntimeConfig(c.base, c.mode, c.apps);
            FAIL() << "built without error";
        } catch (const RuntimeConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.expectedError);
        }
        return;
    }
    const json built = json::parse(buildRuntimeConfig(c.base, c.mode, c.apps));
    EXPECT_EQ(summary(built), c.expectedSummary);
    // Every built configuration replaces kBase's AsIs strategy with IPIfNonMatch.
    EXPECT_EQ(built["routing"]["domainStrategy"], "IPIfNonMatch");
}

// One row per case reads better than the formatter's one line per field.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRuntimeConfigTest,
    testing::Values(
        BuildCase{"AllowWithTwoApps", kBase, "allow", {"a.exe", "b.exe"},
                  "direct,proxy,block, | tun-in>proxy process[a.exe,b.exe]>proxy bittorrent>block"},
        BuildCase{"AllowWithNoAppsAddsNoRule", kBase, "allow", {},
                  "direct,proxy,block, | tun-in>proxy bittorrent>block"},
        BuildCase{"Block", kBase, "block", {"a.exe"},
                  "proxy,direct,block, | tun-in>proxy process[a.exe]>direct bittorrent>block"},
        BuildCase{"Disallow", kBase, "disallow", {"a.exe", "b.exe"},
                  "proxy,direct,block, | tun-in>proxy process[a.exe,b.exe]>direct "
                  "bittorrent>block"},
        BuildCase{"CapitalAllowIsUnknownMode", kBase, "Allow", {"a.exe"},
                  "proxy,direct,block, | tun-in>proxy bittorrent>block"},
        BuildCase{"NonObjectRoutingIsReplaced",
                  R"({"routing":"x","outbounds":[{"tag":"proxy"}]})", "block", {},
                  "proxy,direct,block, | tun-in>proxy bittorrent>block"},
        BuildCase{"NullRoot", "null", "allow", {}, "", "Config missing outbounds"},
        BuildCase{"NoOutbounds", R"({"routing":{}})", "allow", {}, "",
                  "Config missing outbounds"},
        BuildCase{"EmptyOutbounds", R"({"outbounds":[]})", "allow", {}, "",
                  "Config missing outbounds"},
        BuildCase{"OutboundsNotAList", R"({"outbounds":{"tag":"proxy"}})", "allow", {}, "",
                  "Config missing outbounds"},
        BuildCase{"MissingProxy", R"({"outbounds":[{"tag":"direct"},{"protocol":"vless"}]})",
                  "allow", {}, "", "Config missing proxy outbound"},
        BuildCase{"EmptyText", "", "allow", {}, "",
                  "[json.exception.parse_error.101] parse error at line 1, column 1: syntax "
                  "error while parsing value - unexpected end of input; expected '[', '{', or "
                  "a literal"},
        BuildCase{"InvalidJson", R"({"outbounds":[)", "allow", {}, "",
                  "[json.exception.parse_error.101] parse error at line 1, column 15: syntax "
                  "error while parsing value - unexpected end of input; expected '[', '{', or "
                  "a literal"},
        BuildCase{"RootNeitherObjectNorNull", "[1]", "allow", {}, "",
                  "[json.exception.type_error.305] cannot use operator[] with a string "
                  "argument with array"},
        BuildCase{"OutboundNotAnObject", R"({"outbounds":["proxy"]})", "allow", {}, "",
                  "[json.exception.type_error.306] cannot use value() with string"},
        BuildCase{"TagNotText", R"({"outbounds":[{"tag":7}]})", "allow", {}, "",
                  "[json.exception.type_error.302] type must be string, but is number"},
        BuildCase{"NestedTooDeeply",
                  R"({"outbounds":[{"tag":"proxy"}],"x":)" + std::string(100000, '[') +
                      std::string(100000, ']') + "}",
                  "allow", {}, "", "Config nested too deeply"},
        BuildCase{"DeepButFine",
                  R"({"outbounds":[{"tag":"proxy"}],"x":")" + std::string(1000, '[') +
                      R"(\"",)" + R"("y":)" + std::string(127, '[') + std::string(127, ']') + "}",
                  "x", {}, "proxy,direct,block, | tun-in>proxy bittorrent>block"},
        BuildCase{"DeeperThanTheServiceTakes",
                  R"({"outbounds":[{"tag":"proxy"}],"y":)" + std::string(128, '[') +
                      std::string(128, ']') + "}",
                  "x", {}, "", "Config nested too deeply"},
        BuildCase{"InvalidUtf8Application", kProxyOnly, "block", {"ok.exe", "bad\xff.exe"}, "",
                  "[json.exception.type_error.316] invalid UTF-8 byte at index 3: 0xFF"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The service starts the engine on what the builder writes: as deep as the builder goes, the
// service must follow.
TEST(BuildRuntimeConfigTest, TheServiceTakesTheDeepestConfigurationBuilt) {
    // 127 nested arrays under the root object are the most the builder accepts. The table rejects
    // 128, and brackets inside a string do not count.
    const std::string base = R"({"outbounds":[{"tag":"proxy"}],"y":)" + std::string(127, '[') +
                             std::string(127, ']') + "}";
    const std::string built = buildRuntimeConfig(base, "block", {"a.exe"});
    // Only that the service parses the text without throwing is checked.
    EXPECT_NO_THROW(service::engineRunConfig(built, "private"));
}

TEST(BuildRuntimeConfigTest, PrintsCompactSortedUnescapedText) {
    // Members are sorted and there are no spaces. é stays raw UTF-8 and only the backslashes are
    // escaped. The foreign and untagged outbounds and the private-range rule are gone, direct
    // keeps its settings, balancers stay, and block is a blackhole with empty settings.
    const std::string built = buildRuntimeConfig(kBase, "block", {"C:\\Apps\\café.exe"});
    EXPECT_EQ(built,
              R"({"inbounds":[{"protocol":"tun","tag":"tun-in"}],"log":{"loglevel":"debug"},)"
              R"("outbounds":[{"protocol":"vless","tag":"proxy"},)"
              R"({"protocol":"freedom","settings":{"x":1},"tag":"direct"},)"
              R"({"protocol":"blackhole","settings":{},"tag":"block"}],)"
              R"("routing":{"balancers":[{"tag":"b"}],"domainStrategy":"IPIfNonMatch","rules":[)"
              R"({"inboundTag":["tun-in"],"outboundTag":"proxy","type":"field"},)"
              R"({"outboundTag":"direct","process":["C:\\Apps\\café.exe"],"type":"field"},)"
              R"({"outboundTag":"block","protocol":["bittorrent"],"type":"field"}]}})");
}

TEST(BuildRuntimeConfigTest, DefaultOutboundsFillInAndTheLastRepeatedTagWins) {
    // Two outbounds share the tag proxy. The second, with protocol vless, is kept whole and the
    // first one's n disappears. No direct is given, so a freedom outbound with empty settings is
    // added, and the missing routing is created.
    const char* base =
        R"({"outbounds":[{"tag":"proxy","n":1},{"tag":"proxy","protocol":"vless"}]})";
    // Allow mode puts direct before proxy and sends process a to proxy.
    EXPECT_EQ(buildRuntimeConfig(base, "allow", {"a"}),
              R"({"outbounds":[{"protocol":"freedom","settings":{},"tag":"direct"},)"
              R"({"protocol":"vless","tag":"proxy"},)"
              R"({"protocol":"blackhole","settings":{},"tag":"block"}],)"
              R"("routing":{"domainStrategy":"IPIfNonMatch","rules":[)"
              R"({"inboundTag":["tun-in"],"outboundTag":"proxy","type":"field"},)"
              R"({"outboundTag":"proxy","process":["a"],"type":"field"},)"
              R"({"outboundTag":"block","protocol":["bittorrent"],"type":"field"}]}})");
}

TEST(BuildRuntimeConfigTest, TheUiConfigurationKeepsEverythingButItsRules) {
    // The file is read from the ZUVO_CLIENT_TEST_DATA folder.
    std::ifstream in(ZUVO_CLIENT_TEST_DATA "/ui_base_config.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json expected = json::parse(text);
    const json built = json::parse(buildRuntimeConfig(text, "block", {"a.exe"}));

    // The UI's private-range rule does not reach the engine.
    EXPECT_EQ(summary(built), "proxy,direct,block, | tun-in>proxy process[a.exe]>direct "
                              "bittorrent>block");
    // Only the rules are taken from the built text; every other member must equal the parsed file.
    expected["routing"]["rules"] = built["routing"]["rules"];
    EXPECT_EQ(built, expected);
}

TEST(NormalizeAppFilterTest, OnlyAnEmptyAllowListBecomesBlockWithTheOwnProgram) {
    struct Case {
        std::string mode;
        std::vector<std::string> apps;
        std::string expectedMode;
        std::vector<std::string> expectedApps;
    };
    // Only "allow" with no applications changes. Mode matching is exact, so "Allow" stays, and
    // block or empty modes without applications stay as they are.
    const std::vector<Case> cases{
        {"allow", {}, "block", {"/opt/zuvo/zuvo_vpn"}},
        {"allow", {"a"}, "allow", {"a"}},
        {"block", {}, "block", {}},
        {"Allow", {}, "Allow", {}},
        {"", {}, "", {}},
    };
    // Each case is copied because normalizeAppFilter changes the mode and the list in place.
    for (Case c : cases) {
        // The own executable is passed in, so the expected list does not depend on where the test
        // runs.
        normalizeAppFilter(c.mode, c.apps, "/opt/zuvo/zuvo_vpn");
        EXPECT_EQ(c.mode, c.expectedMode);
        EXPECT_EQ(c.apps, c.expectedApps) << "mode " << c.expectedMode;
    }
}

} // namespace
} // namespace zuvo::client

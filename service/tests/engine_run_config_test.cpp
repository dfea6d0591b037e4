// The configuration the engine is started on: the client's text with the engine's own log
// files moved into the private folder.
#include "platform/paths.h"
#include "service/engine_run_config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zuvo::service {
namespace {

#ifdef _WIN32
// Only used to build the expected text; each platform gets a path in its own style, so the Windows
// cases exercise backslash escaping.
const std::filesystem::path kPrivate = LR"(C:\Program Files\Zuvo VPN\private)";
#else
const std::filesystem::path kPrivate = "/var/lib/zuvo-vpn/private";
#endif

// "{error}" and "{access}" stand for the private folder's two engine logs, as JSON strings.
std::string expand(std::string text) {
    // dump() yields the path as a quoted JSON string with backslashes escaped, which is the form
    // the rewritten configuration must hold.
    const auto jsonPath = [](const char* name) {
        return nlohmann::json(platform::pathToUtf8(kPrivate / name)).dump();
    };
    for (const auto& [key, value] :
         {std::pair{std::string("{error}"), jsonPath("xray_error.log")},
          std::pair{std::string("{access}"), jsonPath("xray_access.log")}}) {
        // Each pass searches again from the start. It ends because neither private path contains a
        // brace placeholder.
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

struct RewriteCase {
    const char* name;
    std::string client;
    std::string engine;
};

class EngineRunConfigRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(EngineRunConfigRewrite, MovesOnlyTheEnginesLogFiles) {
    // The comparison is byte for byte, so the rewrite must also write the JSON compactly and keep
    // member order and number text; the CommentsAndSpaceDropped and NoLog cases depend on this.
    EXPECT_EQ(engineRunConfig(GetParam().client, kPrivate), expand(GetParam().engine));
}

// BothSpellings shows that members whose names differ only in case are all rewritten.
// SimilarNamesStay shows that only a top-level log object and its exact error or access members
// count. OffAndStandardOutputStay keeps "none" and "" as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineRunConfigRewrite,
    ::testing::Values(
        RewriteCase{
            "AsTheUiWritesIt",
            R"({"log":{"loglevel":"debug","access":"C:\\ProgramData\\ZUVO-VPN\\xray_access.log","error":"C:\\ProgramData\\ZUVO-VPN\\xray_error.log"},"outbounds":[{"tag":"proxy"}]})",
            R"({"log":{"loglevel":"debug","access":{access},"error":{error}},"outbounds":[{"tag":"proxy"}]})"},
        RewriteCase{"AnywhereElse", R"({"log":{"error":"/etc/cron.d/x"}})",
                    R"({"log":{"error":{error}}})"},
        // The engine matches member names as Go does: any case, and 'ſ' and the Kelvin sign
        // as 's' and 'k'.
        RewriteCase{"NamesInAnyCase", R"({"LoG":{"ERROR":"/a","Access":"/b"}})",
                    R"({"LoG":{"ERROR":{error},"Access":{access}}})"},
        RewriteCase{"LongS", "{\"log\":{\"acce\xC5\xBF\xC5\xBF\":\"/b\"}}",
                    "{\"log\":{\"acce\xC5\xBF\xC5\xBF\":{access}}}"},
        RewriteCase{"BothSpellings", R"({"log":{"error":"/a"},"Log":{"error":"/b"}})",
                    R"({"log":{"error":{error}},"Log":{"error":{error}}})"},
        RewriteCase{"OffAndStandardOutputStay", R"({"log":{"access":"none","error":""}})",
                    R"({"log":{"access":"none","error":""}})"},
        RewriteCase{
            "SimilarNamesStay",
            R"({"logs":{"error":"/a"},"log":{"errors":"/b","error_":"/c"},"x":{"log":{"error":"/d"}}})",
            R"({"logs":{"error":"/a"},"log":{"errors":"/b","error_":"/c"},"x":{"log":{"error":"/d"}}})"},
        RewriteCase{
            "NoLog",
            R"({"outbounds":[{"tag":"proxy","settings":{"n":1.5,"big":18446744073709551615}}]})",
            R"({"outbounds":[{"tag":"proxy","settings":{"n":1.5,"big":18446744073709551615}}]})"},
        RewriteCase{"CommentsAndSpaceDropped",
                    "{ // engine\n \"log\" : { /* where */ \"error\" : \"/a\" } }",
                    R"({"log":{"error":{error}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// nested(3) is "[[[]]]", which is three levels of arrays.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct RefusalCase {
    const char* name;
    std::string client;
    const char* reason; // the start of what()
};

class EngineRunConfigRefusal : public ::testing::TestWithParam<RefusalCase> {};

// rfind(reason, 0) == 0 holds only when what() begins with the expected reason. An exception of
// any other type escapes the catch and fails the test.
TEST_P(EngineRunConfigRefusal, SaysWhy) {
    try {
        engineRunConfig(GetParam().client, kPrivate);
        ADD_FAILURE() << "accepted";
    } catch (const EngineConfigError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(GetParam().reason, 0), 0u) << error.what();
    }
}

// TooDeep puts 128 arrays inside the outer object, 129 levels in all, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineRunConfigRefusal,
    ::testing::Values(
        RefusalCase{"NotJson", "{\"outbounds\":", "the configuration is not valid JSON: "},
        RefusalCase{"Empty", "", "the configuration is not valid JSON: "},
        RefusalCase{"InvalidUtf8", "{\"a\":\"\xFF\"}", "the configuration is not valid JSON: "},
        RefusalCase{"NotAnObject", "[1]", "the configuration is not a JSON object"},
        RefusalCase{"TooDeep", "{\"a\":" + nested(128) + "}",
                    "the configuration is nested more than 128 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// The outer object plus 127 arrays is exactly 128 levels. The text is already compact and has no
// log, so it comes back unchanged.
TEST(EngineRunConfigNesting, UpTo128LevelsIsFine) {
    const std::string text = "{\"a\":" + nested(127) + "}";
    EXPECT_EQ(engineRunConfig(text, kPrivate), text);
}

} // namespace
} // namespace zuvo::service

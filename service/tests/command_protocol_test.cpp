// Requests and their exact answers over the real endpoint of a running service.
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/tests/shared_service.h"
#include "tests/support/service_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;
using test_support::StandIn;

// Frames text the way a request goes over the endpoint, so cases can also join or cut the raw
// bytes.
std::string wire(std::u16string_view text) {
    return platform::encodeWireMessage(text);
}

// A request with no answer yields "<no answer>", which equals no expected answer, so the case
// fails.
std::string answerOf(ServiceProcess& service, const std::string& bytes) {
    const auto result = service.exchangeBytes(bytes);
    if (result.stage != platform::ipc::ExchangeResult::Stage::Answered) {
        return "<no answer>";
    }
    return platform::utf16ToUtf8(platform::decodeWireMessage(result.answerBytes));
}

// One request's raw bytes and the exact answer they must get; name becomes the test's name.
struct FixedCase {
    const char* name;
    std::string bytes;
    const char* answer;
};

using FixedAnswers = SharedServiceTest<FixedCase>;

TEST_P(FixedAnswers, AnswerExactly) {
    EXPECT_EQ(answerOf(service(), GetParam().bytes), GetParam().answer);
}

// Faults in the request's own form carry negative exit codes, unlike the system error codes of a
// refused start. -3 serves both a missing path and a missing host.
constexpr const char* kMissingAction = "ok=false;exitCode=-1;message=missing action";
constexpr const char* kUnknownAction = "ok=false;exitCode=-2;message=unknown action";
constexpr const char* kMissingPath = "ok=false;exitCode=-3;message=missing config path";
constexpr const char* kMissingHost = "ok=false;exitCode=-3;message=missing serverHost";
constexpr const char* kServiceRunning = "ok=true;exitCode=0;message=service running";

// These cases pin the parse rules. The action is the first word after leading white space and is
// compared case-sensitively. A path must be on the action's line. Nothing after the first NUL unit
// counts. In NoNulAndAnOddByte, the first 12 bytes are the six UTF-16 units of "status", so the
// NUL is cut off and one stray byte follows, yet the answer is the same.
INSTANTIATE_TEST_SUITE_P(
    Requests, FixedAnswers,
    ::testing::Values(
        FixedCase{"OnlyTheNulUnit", wire(u""), kMissingAction},
        FixedCase{"OnlySpaces", wire(u"     "), kMissingAction},
        FixedCase{"OnlyWhiteSpace", wire(u" \t\r\n\v\f"), kMissingAction},
        FixedCase{"Status", wire(u"status"), kServiceRunning},
        FixedCase{"StatusWithMoreWords", wire(u"\t status and more words"), kServiceRunning},
        FixedCase{"TextAfterTheNulIsIgnored", wire(u"status") + wire(u"bogus"), kServiceRunning},
        FixedCase{"NoNulAndAnOddByte", wire(u"status").substr(0, 12) + "\x01", kServiceRunning},
        FixedCase{"UpperCaseAction", wire(u"STATUS"), kUnknownAction},
        FixedCase{"UnknownAction", wire(u"xray_restart now"), kUnknownAction},
        FixedCase{"ActionWithNonAscii", wire(u"st\u00E4tus"), kUnknownAction},
        FixedCase{"EngineStatusNeverStarted", wire(u"xray_status"),
                  "ok=true;exitCode=0;running=false;message=xray status"},
        FixedCase{"EngineStopNeverStarted", wire(u"xray_stop"),
                  "ok=true;exitCode=0;message=xray stopped"},
        FixedCase{"LastErrorWithoutLogs", wire(u"xray_last_error"), "ok=true;exitCode=0;message="},
        FixedCase{"StartWithoutPath", wire(u"xray_start"), kMissingPath},
        FixedCase{"StartWithSpacesOnly", wire(u"xray_start    "), kMissingPath},
        FixedCase{"StartWithTwoQuotes", wire(u"xray_start \"\""), kMissingPath},
        FixedCase{"StartWithPathOnTheNextLine", wire(u"xray_start\n/data/c.json"), kMissingPath},
        FixedCase{"RouteStartWithoutHost", wire(u"route_start"), kMissingHost},
        FixedCase{"RouteStopWithoutHost", wire(u"route_stop \t\r\n"), kMissingHost},
        FixedCase{"StartWithoutHost", wire(u"start"), kMissingHost},
        FixedCase{"StopWithoutHost", wire(u"stop  "), kMissingHost}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown action is logged as received but its error answer is not. The plain status answer is
// not logged either, while an engine query's answer is.
TEST_F(FixedAnswers, OnlyOperationAnswersAreLogged) {
    ASSERT_EQ(answerOf(service(), wire(u"STATUS")), kUnknownAction);
    ASSERT_EQ(answerOf(service(), wire(u"xray_status")).rfind("ok=true", 0), 0u);
    const auto log = service().serviceLog();
    EXPECT_TRUE(service().logged("Received command: STATUS"));
    EXPECT_TRUE(service().logged("Response: ok=true;exitCode=0;running=false;message=xray status"));
    EXPECT_EQ(log.find("Response: ok=false;exitCode=-2"), std::string::npos);
    EXPECT_EQ(log.find("Response: " + std::string(kServiceRunning)), std::string::npos);
}

struct PathCase {
    const char* name;
    std::string request; // "{data}" is the data folder, "{/}" the separator
    std::string answer;
    std::string fileRead; // the data folder's file the engine got a copy of; empty: not started
};

// A configuration naming the file it was written to, so the engine's copy shows which file
// the service read.
std::string configNamed(std::string_view name) {
    // json(name).dump() quotes and escapes the name, so names holding a quote or a CR still make
    // valid JSON.
    return R"({"outbounds":[{"tag":"proxy"}],"file":)" + nlohmann::json(name).dump() + "}";
}

class ConfigPathRules : public SharedServiceTest<PathCase> {
protected:
    // The files are written once for all path cases. weakly_canonical resolves links and dot
    // segments in the data folder's own path, so requests built from data name it without them.
    static void SetUpTestSuite() {
        SharedServiceTest::SetUpTestSuite();
        data = platform::pathToUtf8(std::filesystem::weakly_canonical(service().dataDir()));
        // Windows has no names with control characters or quotes: their writes fail there.
        for (const char* name : {"c.json", "my config.json", "c.json\r", "say \"hi\".json"}) {
            test_support::writeWholeFile(service().dataDir() / name, configNamed(name));
        }
        // sub lets "sub{/}..{/}c.json" resolve back inside the folder and lets a request name a
        // folder.
        std::filesystem::create_directories(service().dataDir() / "sub");
        // outside.json sits in the test root, the data folder's parent, for the cases that climb
        // out with "..".
        test_support::writeWholeFile(service().root() / "outside.json", configNamed("outside"));
    }

    // Whatever a failed assertion skipped, the next case finds no engine running.
    void TearDown() override { service().request("xray_stop"); }

    // Replaces every placeholder: "{data}{/}c.json" becomes data + "/" + "c.json" on POSIX. The 6
    // and 3 are the placeholders' lengths.
    static std::string expand(std::string text) {
        const std::string separator(1, char(std::filesystem::path::preferred_separator));
        for (std::size_t at; (at = text.find("{data}")) != std::string::npos;) {
            text.replace(at, 6, data);
        }
        for (std::size_t at; (at = text.find("{/}")) != std::string::npos;) {
            text.replace(at, 3, separator);
        }
        return text;
    }

    static inline std::string data;
};

// Counting engine calls first means only this request's start, if any, is checked, whatever
// earlier cases did on the shared service.
TEST_P(ConfigPathRules, DecideWhatTheEngineGets) {
    const auto before = service().standIns().calls(StandIn::Engine).size();
    EXPECT_EQ(service().request(expand(GetParam().request)), GetParam().answer);
    const auto calls = service().standIns().calls(StandIn::Engine);
    if (GetParam().fileRead.empty()) {
        EXPECT_EQ(calls.size(), before);
    } else {
        ASSERT_EQ(calls.size(), before + 1);
        // Always the service's own copy, whichever file was asked for.
        const std::vector<std::string> expected = {
            "run", "-config", platform::pathToUtf8(service().engineConfigFile())};
        EXPECT_EQ(calls.back(), expected);
        // Comparing the copy's content with configNamed shows which data-folder file the service
        // read; for DotDotStayingInside that is "c.json".
        EXPECT_EQ(service().standIns().engineConfigurations().back(),
                  configNamed(GetParam().fileRead));
    }
}

// An accepted start and a refused one end with the same message; only ok and exitCode tell them
// apart. 5 is kAccessDenied, and 2 is the system's file-not-found code.
constexpr const char* kStarted = "ok=true;exitCode=0;message=xray start finished";
constexpr const char* kRefused = "ok=false;exitCode=5;message=xray start finished";
constexpr const char* kNotFound = "ok=false;exitCode=2;message=xray start finished";
#ifdef _WIN32
// Windows has no file names with control characters or double quotes.
constexpr const char* kInvalidName = "ok=false;exitCode=123;message=xray start finished";
#endif

// Quotes group a path only when it both starts and ends with one, so a lone opening quote or a
// quote inside stays in the path. A leading tab stays as well. A line feed ends the path, but a
// carriage return before it stays. An accepted path must resolve inside the data folder and name a
// file. The folder itself, a sibling whose name shares the folder's prefix, and a relative path
// are all refused with 5.
INSTANTIATE_TEST_SUITE_P(
    Requests, ConfigPathRules,
    ::testing::Values(
        PathCase{"QuotedWithSpaces", "xray_start \"{data}{/}my config.json\"", kStarted,
                 "my config.json"},
        PathCase{"UnquotedIsTheRestOfTheLine", "xray_start {data}{/}my config.json", kStarted,
                 "my config.json"},
        PathCase{"Unquoted", "xray_start {data}{/}c.json", kStarted, "c.json"},
        PathCase{"ManyLeadingSpaces", "xray_start       \"{data}{/}c.json\"", kStarted, "c.json"},
        PathCase{"LineFeedEndsThePath", "xray_start \"{data}{/}c.json\"\nxray_stop", kStarted,
                 "c.json"},
        PathCase{"DotDotStayingInside", "xray_start {data}{/}sub{/}..{/}c.json", kStarted,
                 "c.json"},
#ifdef _WIN32
        PathCase{"TrailingCarriageReturnStays", "xray_start {data}{/}c.json\r\n", kInvalidName, ""},
        PathCase{"QuoteInsideIsPartOfThePath", "xray_start \"{data}{/}say \"hi\".json\"",
                 kInvalidName, ""},
#else
        PathCase{"TrailingCarriageReturnStays", "xray_start {data}{/}c.json\r\n", kStarted,
                 "c.json\r"},
        PathCase{"QuoteInsideIsPartOfThePath", "xray_start \"{data}{/}say \"hi\".json\"", kStarted,
                 "say \"hi\".json"},
#endif
        PathCase{"MissingFile", "xray_start {data}{/}missing.json", kNotFound, ""},
        PathCase{"AFolder", "xray_start {data}{/}sub", kRefused, ""},
        PathCase{"OneQuoteOnlyIsKept", "xray_start \"{data}{/}c.json", kRefused, ""},
        PathCase{"LeadingTabStays", "xray_start \t{data}{/}c.json", kRefused, ""},
        PathCase{"OutsideTheDataFolder", "xray_start {data}{/}..{/}outside.json", kRefused, ""},
        PathCase{"TheDataFolderItself", "xray_start {data}", kRefused, ""},
        PathCase{"NameSharingTheFolderPrefix", "xray_start {data}-other{/}c.json", kRefused, ""},
        PathCase{"Relative", "xray_start c.json", kRefused, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A start refused for leaving the data folder is also written to the service log under the XRAY
// tag, not only answered.
TEST_F(ConfigPathRules, RefusalIsLogged) {
    ASSERT_EQ(service().request(expand("xray_start {data}{/}..{/}outside.json")), kRefused);
    EXPECT_NE(
        service().serviceLog().find("] [XRAY] refused a configuration outside the data folder: "),
        std::string::npos);
}

// The runtime library of the Windows build cannot make links; the system can.
bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
#ifdef _WIN32
    // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE lets a test that is not elevated make links
    // where the system allows it; otherwise the call fails and the test skips.
    const DWORD flags =
        (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) != 0;
#else
    std::error_code error;
    // The error_code overloads report failure in error instead of throwing, so a system without
    // links makes the test skip.
    folder ? std::filesystem::create_directory_symlink(target, link, error)
           : std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

TEST_F(ConfigPathRules, LinksAreNotFollowed) {
    // Three links are made: a file link leading out of the folder, one leading to a file inside
    // it, and a folder link "up" to the test root, through which up/data leads back into the data
    // folder. Reaching outside.json through up shows that the folder link actually resolves.
    if (!makeLink(service().root() / "outside.json", service().dataDir() / "link.json", false) ||
        !makeLink(service().dataDir() / "c.json", service().dataDir() / "inside-link.json",
                  false) ||
        !makeLink(service().root(), service().dataDir() / "up", true) ||
        !std::filesystem::exists(service().dataDir() / "up" / "outside.json")) {
        GTEST_SKIP() << "this system cannot make working links here (Wine)";
    }
    // No request through any of the links may reach the engine, not even the one leading to an
    // allowed file.
    const auto before = service().standIns().calls(StandIn::Engine).size();
    EXPECT_EQ(service().request(expand("xray_start {data}/link.json")), kRefused);
    EXPECT_EQ(service().request(expand("xray_start {data}/inside-link.json")), kRefused);
    EXPECT_EQ(service().request(expand("xray_start {data}/up/outside.json")), kRefused);
    EXPECT_EQ(service().standIns().calls(StandIn::Engine).size(), before);
#ifdef _WIN32
    // Windows follows a link further up and judges the file by where it led.
    EXPECT_EQ(service().request(expand("xray_start {data}/up/data/c.json")), kStarted);
#else
    // POSIX follows none, not even one that leads back inside.
    EXPECT_EQ(service().request(expand("xray_start {data}/up/data/c.json")), kRefused);
#endif
}

struct HostCase {
    const char* name;
    std::string request;
    std::vector<std::string> helperArguments; // empty: refused, the helper is not run
};

using HostRules = SharedServiceTest<HostCase>;

// Only a host name or an IP literal reaches the helper, as exactly one argument.
TEST_P(HostRules, HostIsTheNextTokenAndOneArgument) {
    // Counted first, so a refused host is shown to add no helper call.
    const auto before = service().standIns().calls(StandIn::RouteHelper).size();
    if (GetParam().helperArguments.empty()) {
        EXPECT_EQ(service().request(GetParam().request),
                  "ok=false;exitCode=-3;message=invalid serverHost");
        EXPECT_EQ(service().standIns().calls(StandIn::RouteHelper).size(), before);
        return;
    }
    // The last recorded call must match the whole argument list: the verb, then the host.
    EXPECT_EQ(service().request(GetParam().request), "ok=true;exitCode=0;message=helper finished");
    EXPECT_EQ(service().standIns().calls(StandIn::RouteHelper).back(), GetParam().helperArguments);
}

// 249 letters plus ".com" make 253 characters, exactly kRouteHostLimit, so the case with one more
// letter is refused.
const std::string kLongestHost = std::string(249, 'a') + ".com";

// Words after the host are ignored, and white space around it, CR LF included, is trimmed. The
// host must be one token of letters, digits, '.', '-' or ':'. So quotes, backslashes, shell
// characters, brackets, '_', non-ASCII letters and a leading '-' are all refused.
INSTANTIATE_TEST_SUITE_P(
    Requests, HostRules,
    ::testing::Values(
        HostCase{"RouteStart", "route_start 10.0.0.1", {"start", "10.0.0.1"}},
        HostCase{"RouteStop", "route_stop vpn.example.com", {"stop", "vpn.example.com"}},
        HostCase{"StartSynonym", "start 10.0.0.1", {"start", "10.0.0.1"}},
        HostCase{"StopSynonym", "stop 10.0.0.1", {"stop", "10.0.0.1"}},
        HostCase{"FurtherWordsIgnored", "route_start 10.0.0.1 extra words", {"start", "10.0.0.1"}},
        HostCase{"WhiteSpaceAround", "route_start \t 10.0.0.1\r\n", {"start", "10.0.0.1"}},
        HostCase{"Ipv6Literal", "route_start fe80::1", {"start", "fe80::1"}},
        HostCase{"Ipv6Loopback", "route_stop ::1", {"stop", "::1"}},
        HostCase{"HyphenInside", "route_start my-vpn.example", {"start", "my-vpn.example"}},
        HostCase{"TheLongestName", "route_start " + kLongestHost, {"start", kLongestHost}},
        HostCase{"OneCharacterTooLong", "route_start a" + kLongestHost, {}},
        HostCase{"AnOption", "route_start --evil", {}},
        HostCase{"DoubleQuoteInside", "route_start a\"b", {}},
        HostCase{"SurroundingQuotes", "route_start \"h\"", {}},
        HostCase{"BackslashesBeforeAQuote", "route_start a\\\\\"b\\", {}},
        HostCase{"ShellCharacters", "route_stop h;rm&x|$(y)", {}},
        HostCase{"Ipv6InBrackets", "route_start [::1]", {}},
        HostCase{"Underscore", "route_start my_host", {}},
        HostCase{"NonAscii", "route_start m\xC3\xBCnchen.example", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::service

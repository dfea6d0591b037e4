/*
 * Runs the v2ray channel handler through a registry and channel thread, with FakeService recording
 * each service command, a temporary folder for the runtime config and a native log on a fixed
 * clock. Each test calls a method by name via callChannel and checks the reply, the file written,
 * the requests sent and the log text. They cover how start and setAppRules read loosely typed
 * arguments, which failures stop before any request, how getXrayLastError and runHelper turn
 * answers into replies, and that unknown names are not implemented.
 */
#include "channel/channel_thread.h"
#include "client/native_log.h"
#include "client/runtime_config.h"
#include "client/tests/channel_call.h"
#include "client/tests/fake_service.h"
#include "client/tests/test_files.h"
#include "client/v2ray_channel_handler.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace zuvo::client {
namespace {

using channel::ChannelError;
using nlohmann::json;

// Smallest base config that builds; a build fails with "Config missing proxy outbound" when no
// outbound is tagged proxy.
constexpr const char* kConfig = R"({"outbounds":[{"tag":"proxy","protocol":"vless"}]})";

// The handler's own logic (arguments, building, files, log entries) over a recorded service;
// its exchanges with the real service are in the end-to-end test.
class V2RayChannelHandlerTest : public testing::Test {
protected:
    void SetUp() override { install(dir_.path() / "xray_config_runtime.json"); }

    // Registers a new handler for the v2ray channel, replacing the one from SetUp; the handler
    // learns the runtime config path only through this callback.
    void install(std::filesystem::path configFile) {
        registerV2rayChannel(
            registry_, std::make_shared<V2RayChannelHandler>(service_.client(), log_,
                                                             [configFile] { return configFile; }));
    }

    channel::Reply call(const std::string& method, json arguments = nullptr) {
        return callChannel(registry_, "v2ray", method, std::move(arguments));
    }

    // Turns an error reply into "CODE: message" so expectations compare one string; any other
    // reply reads "no error".
    static std::string errorOf(const channel::Reply& reply) {
        const auto* error = std::get_if<ChannelError>(&reply);
        return error ? error->code + ": " + error->message : "no error";
    }

    std::filesystem::path configFile() const { return dir_.path() / "xray_config_runtime.json"; }
    std::string logText() const { return readFile(dir_.path() / "native.log"); }

    test_support::TempDir dir_;
    FakeService service_;
    // The fixed clock gives every log entry the same timestamp, so whole log text can be compared.
    std::shared_ptr<NativeLog> log_ =
        std::make_shared<NativeLog>(std::vector<std::filesystem::path>{dir_.path() / "native.log"},
                                    [] { return platform::LocalTime{2025, 3, 7, 9, 5, 1}; });
    channel::ChannelThread thread_;
    // Declared after thread_, so the registry is built on a live thread and destroyed before it.
    channel::ChannelRegistry registry_{thread_};
};

TEST_F(V2RayChannelHandlerTest, StartReadsItsArgumentsByType) {
    // A non-text config_data falls back to config; non-text list items are skipped.
    const auto reply = call("start", json{{"config_data", 5},
                                          {"config", kConfig},
                                          {"apps_filter_mode", "block"},
                                          {"selected_apps", json{"a.exe", 3, nullptr, "b.exe"}}});

    ASSERT_EQ(std::get<json>(reply), true) << errorOf(reply);
    // The file holds exactly what buildRuntimeConfig gives for the same inputs, and the service is
    // told to start on that file's quoted path.
    EXPECT_EQ(readFile(configFile()), buildRuntimeConfig(kConfig, "block", {"a.exe", "b.exe"}));
    EXPECT_EQ(service_.requests, std::vector<std::string>{
                                     "xray_start \"" + platform::pathToUtf8(configFile()) + "\""});
}

TEST_F(V2RayChannelHandlerTest, StartInAllowModeWithoutAppsExemptsTheClientProgram) {
    // A non-text mode counts as the default "allow"; a non-list selection as empty.
    ASSERT_EQ(std::get<json>(call("start", json{{"config_data", kConfig},
                                                {"apps_filter_mode", 1},
                                                {"selected_apps", "a.exe"}})),
              true);
    // With mode allow and no apps, the handler builds a block rule for the client's own program
    // path instead.
    EXPECT_EQ(readFile(configFile()),
              buildRuntimeConfig(kConfig, "block", {platform::modulePath()}));
}

TEST_F(V2RayChannelHandlerTest, FailedBuildsSendNothingAndStillReplaceTheBaseConfig) {
    // No arguments at all: the empty text does not parse, and nothing is kept.
    EXPECT_EQ(errorOf(call("start")),
              "CONFIG_BUILD_FAILED: [json.exception.parse_error.101] parse error at line 1, "
              "column 1: syntax error while parsing value - unexpected end of input; expected "
              "'[', '{', or a literal");
    // setAppRules needs a base config from an earlier start, and the failed parse kept none.
    EXPECT_EQ(errorOf(call("setAppRules")),
              "SET_RULES_FAILED: No previous Xray base config available");

    EXPECT_EQ(errorOf(call("start", json{{"config", R"({"outbounds":[{"tag":"direct"}]})"}})),
              "CONFIG_BUILD_FAILED: Config missing proxy outbound");
    // This reports the missing proxy outbound, not a missing base config, so the failed start
    // above still stored its config as the base.
    EXPECT_EQ(errorOf(call("setAppRules", json{{"apps_filter_mode", "block"}})),
              "SET_RULES_FAILED: Config missing proxy outbound");

    EXPECT_TRUE(service_.requests.empty());
    EXPECT_FALSE(std::filesystem::exists(configFile()));
}

TEST_F(V2RayChannelHandlerTest, UnwritableConfigFileFailsBeforeTheService) {
    // The config folder does not exist, so writing the runtime file fails.
    install(dir_.path() / "missing-folder" / "xray_config_runtime.json");
    EXPECT_EQ(errorOf(call("start", json{{"config", kConfig}})),
              "CONFIG_WRITE_FAILED: Failed to write xray runtime config to ProgramData");
    // The base config from the failed start was kept; setAppRules builds again and fails at its
    // own write.
    EXPECT_EQ(errorOf(call("setAppRules")),
              "SET_RULES_FAILED: Failed to write updated Xray runtime config");
    EXPECT_TRUE(service_.requests.empty());
}

TEST_F(V2RayChannelHandlerTest, SetAppRulesRestartsTheEngineAndLogsTheEffectiveRules) {
    ASSERT_EQ(std::get<json>(call("start", json{{"config", kConfig}, {"selected_apps", {"x"}}})),
              true);
    service_.requests.clear();

    const auto reply = call("setAppRules", json{{"apps_filter_mode", "disallow"},
                                                {"selected_apps", {"a.exe", "b.exe"}}});

    ASSERT_EQ(std::get<json>(reply), true) << errorOf(reply);
    const std::string start = "xray_start \"" + platform::pathToUtf8(configFile()) + "\"";
    // setAppRules stops the engine, then starts it again on the rewritten file.
    EXPECT_EQ(service_.requests, (std::vector<std::string>{"xray_stop", start}));
    EXPECT_EQ(readFile(configFile()), buildRuntimeConfig(kConfig, "disallow", {"a.exe", "b.exe"}));
    // Only the first line carries a timestamp; each rule follows on its own line and the entry
    // ends with a blank line.
    EXPECT_EQ(logText(), "[2025-03-07 09:05:01] [v2ray_channel] Effective mode via service: "
                         "disallow\n"
                         "[v2ray_channel] App rule: a.exe\n"
                         "[v2ray_channel] App rule: b.exe\n\n");
}

TEST_F(V2RayChannelHandlerTest, StopIsLoggedAndEndingTheHandlerTouchesNoEngine) {
    ASSERT_EQ(std::get<json>(call("stop")), true);
    // Removing the handler drops its last reference; its engine object logs on release but sends
    // no request.
    registry_.setHandler("v2ray", nullptr); // disposes of the handler and its engine object
    thread_.stop();

    EXPECT_EQ(service_.requests, std::vector<std::string>{"xray_stop"});
    // Nothing is stopped on the way out, and the log does not claim otherwise.
    EXPECT_EQ(logText(), "[2025-03-07 09:05:01] [v2ray_channel] stop called via service\n"
                         "[2025-03-07 09:05:01] [V2RayEngine] released; " +
                             std::string(platform::kEngineFileName) +
                             " stays with the service as it is\n");
}

// The UI matches the engine's own words against its table of causes: the answer is the
// message alone, and a service that cannot be asked has no words of the engine to give.
TEST_F(V2RayChannelHandlerTest, LastErrorAnswersTheEnginesTextOnly) {
    using Stage = platform::ipc::ExchangeResult::Stage;
    struct Case {
        platform::ipc::ExchangeResult exchange;
        std::string text;
        std::string logged; // the native log's entry, empty for none
    };
    // An empty message field gives empty text; everything after the first "message=" is returned,
    // further ";message=" and newline included; a failed exchange gives empty text and one log
    // line naming the call and the failure.
    const std::vector<Case> cases{
        {FakeService::answer("ok=true;exitCode=0;message="), "", ""},
        {FakeService::answer("ok=true;exitCode=0;message=failed to dial: x;message=y\nz"),
         "failed to dial: x;message=y\nz", ""},
        {FakeService::failure(Stage::Read, 109), "",
         "[2025-03-07 09:05:01] [v2ray_channel] getXrayLastError: ReadFile from service "
         "failed. Error=109\n"},
    };
    for (const auto& c : cases) {
        const auto logBefore = logText().size();
        service_.answers.push_back(c.exchange);
        EXPECT_EQ(std::get<json>(call("getXrayLastError")), c.text);
        EXPECT_EQ(logText().substr(logBefore), c.logged);
    }
    EXPECT_EQ(service_.requests, std::vector<std::string>(3, "xray_last_error"));
}

TEST_F(V2RayChannelHandlerTest, RunHelperMapsItsActionToARouteCommand) {
    struct Case {
        json arguments;
        std::string request; // empty: no request, HELPER_FAILED
    };
    // A missing action means start; a non-numeric timeoutMs does not stop the call; restart is
    // sent without the route_ prefix; a missing or non-text serverHost, or no arguments, fails
    // before any request.
    const std::vector<Case> cases{
        {json{{"action", "stop"}, {"serverHost", "10.0.0.1"}}, "route_stop 10.0.0.1"},
        {json{{"serverHost", "vpn.example.net"}, {"timeoutMs", "abc"}},
         "route_start vpn.example.net"},
        {json{{"action", "start"}, {"serverHost", "h"}, {"timeoutMs", 30000}}, "route_start h"},
        {json{{"action", "restart"}, {"serverHost", "h"}}, "restart h"},
        {json{{"action", "stop"}}, ""},
        {json{{"action", "stop"}, {"serverHost", 7}}, ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        service_.requests.clear();
        service_.answers.push_back(
            FakeService::answer("ok=false;exitCode=7;message=helper finished"));

        const auto reply = call("runHelper", c.arguments);

        if (c.request.empty()) {
            EXPECT_EQ(errorOf(reply), "HELPER_FAILED: Missing serverHost") << c.arguments;
            EXPECT_TRUE(service_.requests.empty());
            // The queued answer went unused; left in place it would answer the next case instead
            // of that case's own.
            service_.answers.clear();
            continue;
        }
        EXPECT_EQ(service_.requests, std::vector<std::string>{c.request});
        // The helper's failure is still a successful channel reply: the four-entry map with
        // exitCode 7 read from the answer.
        EXPECT_EQ(std::get<json>(reply),
                  (json{{"ok", false},
                        {"exitCode", 7},
                        {"timedOut", false},
                        {"message", "ok=false;exitCode=7;message=helper finished"}}));
    }
}

TEST_F(V2RayChannelHandlerTest, UnknownMethodsAreNotImplemented) {
    // Names match exactly: "Start" differs from start, and restart exists only as a runHelper
    // action.
    for (const char* method : {"Start", "restart", "getWindowsDeviceId", ""}) {
        EXPECT_TRUE(std::holds_alternative<channel::NotImplemented>(call(method))) << method;
    }
    EXPECT_TRUE(service_.requests.empty());
}

} // namespace
} // namespace zuvo::client

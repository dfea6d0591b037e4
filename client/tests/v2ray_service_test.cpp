#include "channel/channel_thread.h"
#include "client/native_log.h"
#include "client/program_data_folder.h"
#include "client/tests/channel_call.h"
#include "client/tests/environment.h"
#include "client/v2ray_channel_handler.h"
#include "platform/paths.h"
#include "tests/support/service_process.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zuvo::client {
namespace {

using channel::ChannelError;
using nlohmann::json;
using test_support::ServiceProcess;
using test_support::StandIn;

constexpr const char* kConfig =
    R"({"log":{"loglevel":"debug"},"outbounds":[{"tag":"proxy","protocol":"vless"}]})";

// The "v2ray" channel as the UI calls it, against the real service with the stand-in engine
// and route helper. The data folder reaches both through ZUVO_VPN_DATA_DIR, as in the demo.
class V2RayServiceTest : public testing::Test {
protected:
    void SetUp() override {
        setEnvironment("ZUVO_VPN_DATA_DIR", platform::pathToUtf8(service_.dataDir()));
        registerV2rayChannel(
            registry_, std::make_shared<V2RayChannelHandler>(ServicePipeClient(service_.endpoint()),
                                                             log_, &runtimeConfigFile));
    }

    channel::Reply call(const std::string& method, json arguments = nullptr) {
        return callChannel(registry_, "v2ray", method, std::move(arguments));
    }

    // The value of a successful call, or the error as "CODE: message".
    static json valueOf(const channel::Reply& reply) {
        if (const auto* error = std::get_if<ChannelError>(&reply)) {
            return error->code + ": " + error->message;
        }
        return std::holds_alternative<json>(reply) ? std::get<json>(reply) : json("other reply");
    }

    std::filesystem::path configFile() const {
        return service_.dataDir() / "xray_config_runtime.json";
    }

    std::vector<std::vector<std::string>> engineRuns() const {
        return service_.standIns().calls(StandIn::Engine);
    }

    ServiceProcess service_;
    std::shared_ptr<NativeLog> log_ = std::make_shared<NativeLog>(
        std::vector<std::filesystem::path>{service_.root() / "runner_native.log"});
    channel::ChannelThread thread_;
    channel::ChannelRegistry registry_{thread_};
};

TEST_F(V2RayServiceTest, StartRunsTheEngineOnAnOwnerOnlyConfigurationUntilStop) {
    EXPECT_EQ(valueOf(call("isRunning")), false);
    ASSERT_EQ(valueOf(call("start", json{{"config_data", kConfig},
                                         {"apps_filter_mode", "allow"},
                                         {"selected_apps", {"a.exe"}}})),
              true);

    // The engine runs on the service's own copy of the file.
    const std::string copy = platform::pathToUtf8(service_.engineConfigFile());
    EXPECT_EQ(engineRuns(), (std::vector<std::vector<std::string>>{{"run", "-config", copy}}));
    EXPECT_EQ(service_.standIns().engineConfigurations(),
              std::vector<std::optional<std::string>>{test_support::readWholeFile(configFile())});
    EXPECT_NE(test_support::readWholeFile(configFile()).find(R"("process":["a.exe"])"),
              std::string::npos);
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(configFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    EXPECT_EQ(valueOf(call("isRunning")), true);
    EXPECT_EQ(valueOf(call("status")), true);
    EXPECT_EQ(valueOf(call("getLastNativeResponse")),
              "ok=true;exitCode=259;running=true;message=xray status");

    // A second start answers true and leaves the running engine alone.
    EXPECT_EQ(valueOf(call("start", json{{"config", kConfig}})), true);
    EXPECT_EQ(engineRuns().size(), 1u);

    EXPECT_EQ(valueOf(call("stop")), true);
    EXPECT_EQ(valueOf(call("isRunning")), false);
    EXPECT_EQ(valueOf(call("getLastNativeResponse")),
              "ok=true;exitCode=0;running=false;message=xray status");
}

TEST_F(V2RayServiceTest, RejectedConfigurationLeavesTheEnginesReason) {
    EXPECT_EQ(valueOf(call("getXrayLastError")), "");
    service_.standIns().set(StandIn::Engine,
                            {{"exit", "23"}, {"message", "failed to parse vless settings"}});

    EXPECT_EQ(valueOf(call("start", json{{"config", kConfig}})),
              "START_FAILED: ok=false;exitCode=23;message=xray start finished");

    // The engine's words alone, as the UI matches them against its causes.
    EXPECT_EQ(valueOf(call("getXrayLastError")),
              std::string("failed to parse vless settings") + test_support::kTextLineEnd);
    EXPECT_EQ(valueOf(call("isRunning")), false);
}

TEST_F(V2RayServiceTest, RunHelperAnswersTheHelpersVerdictAsAMap) {
    service_.standIns().set(StandIn::RouteHelper, {{"stop.exit", "7"}});
    struct Case {
        json arguments;
        json expected;
    };
    const std::vector<Case> cases{
        {json{{"action", "start"}, {"serverHost", "10.0.0.1"}, {"timeoutMs", "30000"}},
         json{{"ok", true},
              {"exitCode", 0},
              {"timedOut", false},
              {"message", "ok=true;exitCode=0;message=helper finished"}}},
        {json{{"action", "stop"}, {"serverHost", "10.0.0.1"}, {"timeoutMs", "abc"}},
         json{{"ok", false},
              {"exitCode", 7},
              {"timedOut", false},
              {"message", "ok=false;exitCode=7;message=helper finished"}}},
        {json{{"action", "flush"}, {"serverHost", "10.0.0.1"}},
         json{{"ok", false},
              {"exitCode", -2},
              {"timedOut", false},
              {"message", "ok=false;exitCode=-2;message=unknown action"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(call("runHelper", c.arguments)), c.expected) << c.arguments;
    }
    EXPECT_EQ(service_.standIns().calls(StandIn::RouteHelper),
              (std::vector<std::vector<std::string>>{{"start", "10.0.0.1"}, {"stop", "10.0.0.1"}}));
}

TEST_F(V2RayServiceTest, SetAppRulesRestartsTheEngineWithTheNewRules) {
    EXPECT_EQ(valueOf(call("setAppRules", json{{"selected_apps", {"a.exe"}}})),
              "SET_RULES_FAILED: No previous Xray base config available");
    EXPECT_TRUE(engineRuns().empty());

    ASSERT_EQ(valueOf(call("start", json{{"config_data", kConfig}, {"selected_apps", {"a.exe"}}})),
              true);
    ASSERT_EQ(valueOf(call("setAppRules",
                           json{{"apps_filter_mode", "block"}, {"selected_apps", {"b.exe"}}})),
              true);

    // The engine was stopped and started again, on the rewritten file.
    EXPECT_EQ(engineRuns().size(), 2u);
    EXPECT_EQ(valueOf(call("isRunning")), true);
    const std::string config = test_support::readWholeFile(configFile());
    EXPECT_NE(config.find(R"({"outboundTag":"direct","process":["b.exe"],"type":"field"})"),
              std::string::npos)
        << config;
    EXPECT_NE(service_.serviceLog().find("[XRAY] stopped."), std::string::npos);
}

TEST_F(V2RayServiceTest, EveryCallReportsAStoppedService) {
    ASSERT_EQ(valueOf(call("start", json{{"config", kConfig}})), true);
    const std::string last = valueOf(call("getLastNativeResponse")).get<std::string>();
    service_.stop();
    const std::string unreachable = "Cannot connect to ZuvoVPNService pipe. Error=2";

    EXPECT_EQ(valueOf(call("start", json{{"config", kConfig}})), "START_FAILED: " + unreachable);
    EXPECT_EQ(valueOf(call("stop")), "STOP_FAILED: " + unreachable);
    EXPECT_EQ(valueOf(call("setAppRules")), "SET_RULES_FAILED: " + unreachable);
    EXPECT_EQ(valueOf(call("isRunning")), false);
    EXPECT_EQ(valueOf(call("getXrayLastError")), "");
    EXPECT_EQ(
        valueOf(call("runHelper", json{{"serverHost", "10.0.0.1"}})),
        (json{{"ok", false}, {"exitCode", -1}, {"timedOut", false}, {"message", unreachable}}));
    EXPECT_EQ(valueOf(call("getLastNativeResponse")), last);
}

// Owns a handler on the registry's behalf and tells when the last call holding it has let go.
struct TrackedHandler {
    std::shared_ptr<V2RayChannelHandler> handler;
    std::promise<void> released;

    ~TrackedHandler() {
        handler.reset(); // its engine object logs on the way out
        released.set_value();
    }
};

// Closing the client while the service runs a route helper that does not come back: the
// channel thread answers every waiting call and lets go at once; the service finishes the
// route on its own, and the call left behind never touches what the channel's owner freed.
TEST_F(V2RayServiceTest, ClosingTheChannelLeavesACallBlockedInTheServiceBehind) {
    service_.standIns().set(StandIn::RouteHelper, {{"start.sleep_ms", "5000"}});
    auto tracked = std::make_shared<TrackedHandler>();
    tracked->handler = std::make_shared<V2RayChannelHandler>(ServicePipeClient(service_.endpoint()),
                                                             log_, &runtimeConfigFile);
    auto handlerGone = tracked->released.get_future();
    registry_.setHandler(kV2rayChannel, [tracked = std::move(tracked)](
                                            const channel::MethodCall& call,
                                            std::unique_ptr<channel::MethodResult> result) {
        tracked->handler->handleV2rayCall(call, std::move(result));
    });

    auto routeStart = std::make_shared<std::promise<channel::Reply>>();
    registry_.invoke(kV2rayChannel, {"runHelper", json{{"serverHost", "10.0.0.1"}}},
                     [routeStart](channel::Reply r) { routeStart->set_value(std::move(r)); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (service_.standIns().calls(StandIn::RouteHelper).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the route helper never started";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto isRunning = std::make_shared<std::promise<channel::Reply>>();
    registry_.invoke(kV2rayChannel, {"isRunning", nullptr},
                     [isRunning](channel::Reply r) { isRunning->set_value(std::move(r)); });

    thread_.stop();

    // Both calls were answered by the stop itself, while the route helper still ran.
    for (auto* reply : {routeStart.get(), isRunning.get()}) {
        auto answer = reply->get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(valueOf(answer.get()), "CHANNEL_CLOSED: The native channel thread has stopped");
    }
    EXPECT_EQ(service_.standIns().calls(StandIn::RouteHelper),
              (std::vector<std::vector<std::string>>{{"start", "10.0.0.1"}}));

    // The call left behind holds the handler until the service has answered it.
    registry_.setHandler(kV2rayChannel, nullptr);
    ASSERT_EQ(handlerGone.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(service_.logged("Response: ok=true;exitCode=0;message=helper finished"));
}

// However much the engine wrote, its text reaches the UI in one answer: the newest part of it,
// where the latest failure is.
TEST_F(V2RayServiceTest, LastErrorIsTheNewestTextThatFitsOneAnswer) {
    // "ok=true;exitCode=0;message=" is 27 characters; with n more and the NUL the answer
    // takes 2 * (27 + n) + 2 bytes, the 8190 the client reads at n = 4067.
    const std::string smile = "\xF0\x9F\x98\x80"; // two UTF-16 code units
    struct Case {
        std::string log;
        std::string text;
    };
    const std::string newest = std::string(4066, 'o') + "E"; // 4067 characters
    const std::vector<Case> cases{
        {newest, newest},
        {std::string(1, 'x') + newest, newest},
        {std::string(20000, 'x') + newest, newest},
        // A cut through a pair leaves neither half.
        {smile + std::string(4066, 'o'), std::string(4066, 'o')},
        {smile + std::string(4065, 'o'), smile + std::string(4065, 'o')},
    };
    for (const Case& c : cases) {
        test_support::writeWholeFile(service_.privateDir() / "xray_runtime_error.log", c.log);
        EXPECT_EQ(valueOf(call("getXrayLastError")), c.text) << c.log.size();
    }
}

} // namespace
} // namespace zuvo::client

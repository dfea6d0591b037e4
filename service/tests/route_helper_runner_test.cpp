// The route helper through the real service with the stand-in helper.
#include "platform/paths.h"
#include "service/tests/shared_service.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;
using test_support::StandIn;

struct ExitCase {
    const char* name;
    const char* request;
    test_support::StandInControl::Settings settings;
    const char* answer;
};

using RouteHelperExitCodes = SharedServiceTest<ExitCase>;

// The service process is shared by all rows, so each row sets the helper's settings before sending
// its request.
TEST_P(RouteHelperExitCodes, AreAnsweredUnchanged) {
    service().standIns().set(StandIn::RouteHelper, GetParam().settings);
    EXPECT_EQ(service().request(GetParam().request), GetParam().answer);
}

// The helper's exit code is passed on as exitCode, and ok is true only for 0. The "start." and
// "stop." prefixes scope a setting to one verb, so the last row's start.exit leaves route_stop
// exiting with 0.
INSTANTIATE_TEST_SUITE_P(Codes, RouteHelperExitCodes,
                         ::testing::Values(ExitCase{"Success",
                                                    "route_start 10.0.0.1",
                                                    {},
                                                    "ok=true;exitCode=0;message=helper finished"},
                                           ExitCase{"Failure",
                                                    "route_start 10.0.0.1",
                                                    {{"start.exit", "2"}},
                                                    "ok=false;exitCode=2;message=helper finished"},
                                           ExitCase{"StopAlreadyClean",
                                                    "route_stop 10.0.0.1",
                                                    {{"stop.exit", "7"}},
                                                    "ok=false;exitCode=7;message=helper finished"},
                                           ExitCase{"VerbScopedSettingLeavesTheOtherVerb",
                                                    "route_stop 10.0.0.1",
                                                    {{"start.exit", "2"}},
                                                    "ok=true;exitCode=0;message=helper finished"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RouteHelperTimeout, KillsTheHelperAndAnswers1460) {
    ServiceProcess service(
        ServiceProcess::Environment{{"ZUVO_VPN_ROUTE_HELPER_TIMEOUT_MS", "300"}});
    // The helper would sleep for 600000 ms (ten minutes), so only the timeout can end the request.
    service.standIns().set(StandIn::RouteHelper, {{"sleep_ms", "600000"}});
    EXPECT_EQ(service.request("route_start 10.0.0.1"),
              "ok=false;exitCode=1460;message=helper finished");
    // The timeout is logged as well as answered.
    EXPECT_TRUE(service.logged("Process timeout."));
    // The service is free again at once: the helper was not waited for.
    EXPECT_EQ(service.request("status"), "ok=true;exitCode=0;message=service running");
}

TEST(RouteHelperMissing, AnswersFileNotFound) {
    test_support::TempDir elsewhere;
    // The helper path points at a name that doesn't exist inside an empty temporary folder.
    ServiceProcess service(ServiceProcess::Environment{
        {"ZUVO_VPN_ROUTE_HELPER_PATH", platform::pathToUtf8(elsewhere.path() / "missing")}});
    EXPECT_EQ(service.request("route_stop 10.0.0.1"),
              "ok=false;exitCode=2;message=helper finished");
    // The log names the platform's spawn function and error 2 from it.
    EXPECT_TRUE(service.logged(platform::kSpawnFunctionName + std::string(" failed. Error=2")));
}

} // namespace
} // namespace zuvo::service

// One user's client cannot stop, replace or re-route the engine another user started.
#include "platform/paths.h"
#include "tests/support/other_user.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>
#include <optional>

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;
using test_support::StandIn;
using test_support::UserIdentity;

// Both users carry the group the service is given through ZUVO_VPN_GROUP, so neither is refused
// for lack of membership; only who started the engine tells them apart.
constexpr gid_t kServiceGroup = 47110;
const UserIdentity kFirstUser{47111, 47111, {kServiceGroup}};
const UserIdentity kSecondUser{47112, 47112, {kServiceGroup}};

constexpr const char* kStarted = "ok=true;exitCode=0;message=xray start finished";
constexpr const char* kStopped = "ok=true;exitCode=0;message=xray stopped";
constexpr const char* kRunning = "ok=true;exitCode=259;running=true;message=xray status";
constexpr const char* kAccessDenied = "ok=false;exitCode=5;message=access denied";

class EngineOwner : public ::testing::Test {
protected:
    // The service is built here rather than at construction, so a run without root skips before
    // any service process exists; that is why the member is an optional.
    void SetUp() override {
        if (!test_support::canRunAsOtherUsers()) {
            GTEST_SKIP() << "only root can run clients as other users";
        }
        service.emplace(
            ServiceProcess::Environment{{"ZUVO_VPN_GROUP", std::to_string(kServiceGroup)}});
        // Lets other accounts search and read the service root, which the clients run as the two
        // test users need in order to reach what lies below it.
        std::filesystem::permissions(service->root(), std::filesystem::perms(0755));
        test_support::writeWholeFile(service->dataDir() / "c.json",
                                     test_support::kUsableEngineConfig);
        start = "xray_start " + platform::pathToUtf8(service->dataDir() / "c.json");
    }

    std::optional<std::string> as(const UserIdentity& user, const std::string& request) {
        return test_support::requestAs(user, service->endpoint(), request);
    }

    std::optional<ServiceProcess> service;
    std::string start;
};

TEST_F(EngineOwner, AnotherUserIsRefusedTheOwnerAndRootAreNot) {
    ASSERT_EQ(as(kFirstUser, start), kStarted);

    // Each request is one the second user could use to change the first user's engine. The start
    // is refused too: it is a second start while the first user's engine still runs.
    for (const std::string request :
         {"xray_stop", start.c_str(), "route_stop h", "route_start h"}) {
        EXPECT_EQ(as(kSecondUser, request), kAccessDenied) << request;
    }
    // Asking for the status changes nothing, so a group member who does not own the engine still
    // gets it.
    EXPECT_EQ(as(kSecondUser, "xray_status"), kRunning);
    EXPECT_EQ(service->standIns().processIds(StandIn::Engine, 1).size(), 1u);
    // The refused route requests never reached the route helper.
    EXPECT_TRUE(service->standIns().calls(StandIn::RouteHelper).empty());
    EXPECT_NE(service->serviceLog().find(
                  "(account 47112) for xray_stop: the engine was started by session 47111."),
              std::string::npos)
        << service->serviceLog();

    // The owner may; once no engine runs, anyone in the group may start one.
    EXPECT_EQ(as(kFirstUser, "route_stop h"), "ok=true;exitCode=0;message=helper finished");
    // Stopping clears the ownership, so the next start by any group member makes that member the
    // owner.
    EXPECT_EQ(as(kFirstUser, "xray_stop"), kStopped);
    EXPECT_EQ(as(kSecondUser, start), kStarted);
    EXPECT_EQ(as(kFirstUser, "xray_stop"), kAccessDenied);
    // Root stops anyone's engine.
    EXPECT_EQ(service->request("xray_stop"), kStopped);
    // Root's stop cleared the second user's ownership as well, so the first user may start again.
    EXPECT_EQ(as(kFirstUser, start), kStarted);
    EXPECT_EQ(service->request("xray_stop"), kStopped);
}

} // namespace
} // namespace zuvo::service

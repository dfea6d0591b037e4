// No engine outlives its service: it dies with it, and one that escaped is stopped by the next
// start of the service, never a process that merely got its id.
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "tests/support/build_paths.h"
#include "tests/support/service_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zuvo::service {
namespace {

using namespace std::chrono_literals;
using test_support::ServiceProcess;
using test_support::StandIn;

constexpr const char* kStarted = "ok=true;exitCode=0;message=xray start finished";
constexpr const char* kNoEngine = "ok=true;exitCode=0;running=false;message=xray status";

bool runs(std::uint32_t processId) {
    return platform::processIdentity(processId).has_value();
}

class ServiceKilledHard : public ::testing::Test {
protected:
    void SetUp() override {
        // Orphans come to this process instead of the system's, so they can be reaped here.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        test_support::writeWholeFile(service.dataDir() / "c.json",
                                     test_support::kUsableEngineConfig);
    }

    // Whatever a failed assertion left running is ended; every orphan that came here is reaped.
    void TearDown() override {
        service.stop();
        for (const auto& identity : engines) {
            platform::stopIdentifiedProcess(identity, 0ms);
        }
        for (const auto id : service.standIns().processIds(StandIn::Engine)) {
            waitpid(static_cast<pid_t>(id), nullptr, WNOHANG);
        }
    }

    std::string startRequest() const {
        return "xray_start " + platform::pathToUtf8(service.dataDir() / "c.json");
    }

    // Starts an engine; its process id.
    std::uint32_t startEngine() {
        const auto before = service.standIns().processIds(StandIn::Engine).size();
        EXPECT_EQ(service.request(startRequest()), kStarted);
        const auto ids = service.standIns().processIds(StandIn::Engine, before + 1);
        if (ids.size() <= before) {
            ADD_FAILURE() << "the engine never recorded its process id";
            return 0;
        }
        const auto id = ids.back();
        if (auto identity = platform::processIdentity(id)) {
            engines.push_back(*identity);
        }
        return id;
    }

    std::size_t runningEngines() const {
        const auto ids = service.standIns().processIds(StandIn::Engine);
        return static_cast<std::size_t>(std::count_if(ids.begin(), ids.end(), runs));
    }

    ServiceProcess service;
    std::vector<std::string> engines; // identities of the engines started
};

// Watches one process from outside: true once it has ended, false after `limit`.
bool endsWithin(std::uint32_t processId, std::chrono::milliseconds limit) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, processId, 0));
    if (pidfd < 0) {
        return errno == ESRCH;
    }
    pollfd entry{pidfd, POLLIN, 0};
    const bool ended = poll(&entry, 1, static_cast<int>(limit.count())) > 0;
    close(pidfd);
    waitpid(static_cast<pid_t>(processId), nullptr, WNOHANG);
    return ended;
}

TEST_F(ServiceKilledHard, TheEngineDiesWithItsService) {
    const auto engine = startEngine();
    service.killHard();
    EXPECT_TRUE(endsWithin(engine, 60s));

    service.start();
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
    startEngine();
    EXPECT_EQ(runningEngines(), 1u);
}

TEST_F(ServiceKilledHard, TheNextStartStopsAnEngineThatEscapedBeforeServing) {
    service.standIns().set(StandIn::Engine, {{"outlive_parent", "1"}});
    const auto engine = startEngine();
    service.killHard();
    EXPECT_FALSE(endsWithin(engine, 0ms)) << "the engine did not escape; nothing to test";

    service.start(); // returns once the service answers
    EXPECT_TRUE(endsWithin(engine, 0ms));
    EXPECT_TRUE(service.logged("[XRAY] stopped xray left running by an earlier run (process " +
                               std::to_string(engine) + ")."))
        << service.serviceLog();
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
    startEngine();
    EXPECT_EQ(runningEngines(), 1u);
}

// Records that do not name the process now holding their id, which must be left alone.
TEST_F(ServiceKilledHard, ARecordNeverStopsAnotherProcess) {
    platform::SpawnRequest request;
    request.executable = test_support::routeHelperStandInPath();
    request.arguments = {"start", "h"};
    request.environment = {{"ZUVO_STANDIN_DIR", platform::pathToUtf8(service.root() / "victim")}};
    test_support::StandInControl victimControl(service.root() / "victim");
    victimControl.set(StandIn::RouteHelper, {{"sleep_ms", "600000"}});
    auto victim = platform::Process::spawn(request);
    ASSERT_TRUE(victim);
    const auto identity = platform::processIdentity(victim->id());
    ASSERT_TRUE(identity);
    const auto id = std::to_string(victim->id());
    const auto firstSpace = identity->find(' ');
    const auto secondSpace = identity->find(' ', firstSpace + 1);
    const auto startTime = std::stoull(identity->substr(firstSpace + 1, secondSpace));
    const auto bootId = identity->substr(secondSpace + 1);

    const struct {
        const char* name;
        std::string record;
    } records[] = {
        {"a later start", id + " " + std::to_string(startTime + 1) + " " + bootId},
        {"an earlier boot", id + " " + std::to_string(startTime) + " other-boot"},
        {"no record at all", id},
        {"garbage", std::string(300, '9')},
    };
    service.stop();
    for (const auto& record : records) {
        test_support::writeWholeFile(service.privateDir() / "xray_engine.id", record.record);
        service.start();
        EXPECT_TRUE(victim->exitCode().code == platform::kStillActive) << record.name;
        EXPECT_FALSE(std::filesystem::exists(service.privateDir() / "xray_engine.id"))
            << record.name;
        service.stop();
    }
    victim->kill();
}

} // namespace
} // namespace zuvo::service

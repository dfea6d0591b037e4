// What the engine reads: only the service's own copy of a configuration from the data folder.
#include "platform/paths.h"
#include "service/engine_supervisor.h"
#include "service/tests/shared_service.h"
#include "tests/support/service_process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;
using test_support::StandIn;

constexpr const char* kStarted = "ok=true;exitCode=0;message=xray start finished";
constexpr const char* kRefused = "ok=false;exitCode=5;message=xray start finished";

std::string startRequest(const std::filesystem::path& file) {
    return "xray_start \"" + platform::pathToUtf8(file) + "\"";
}

TEST(EngineConfiguration, TheEngineRunsOnTheServicesCopyWithItsLogsInThePrivateFolder) {
    ServiceProcess service;
    test_support::writeWholeFile(
        service.dataDir() / "c.json",
        R"({"log":{"loglevel":"debug","error":"C:\\ProgramData\\ZUVO-VPN\\xray_error.log"},)"
        R"("outbounds":[{"tag":"proxy"}]})");
    ASSERT_EQ(service.request(startRequest(service.dataDir() / "c.json")), kStarted);

    const auto calls = service.standIns().calls(StandIn::Engine);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), platform::pathToUtf8(service.engineConfigFile()));
    const auto read = service.standIns().engineConfigurations().at(0);
    ASSERT_TRUE(read);
    EXPECT_EQ(nlohmann::json::parse(*read)["log"]["error"],
              platform::pathToUtf8(service.privateDir() / "xray_error.log"));
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(stat(service.privateDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(service.engineConfigFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
#endif
    EXPECT_EQ(service.request("xray_stop"), "ok=true;exitCode=0;message=xray stopped");
}

struct ContentCase {
    const char* name;
    std::string content;
    std::uint32_t code;
    const char* reason; // the line xray_last_error ends with
};

using UnusableConfigurations = SharedServiceTest<ContentCase>;

// The engine never sees them; the reason is where the client looks for the engine's own.
TEST_P(UnusableConfigurations, AreRefusedWithTheirReason) {
    const auto file = service().dataDir() / "c.json";
    test_support::writeWholeFile(file, GetParam().content);
    const auto runs = service().standIns().calls(StandIn::Engine).size();
    EXPECT_EQ(service().request(startRequest(file)),
              "ok=false;exitCode=" + std::to_string(GetParam().code) +
                  ";message=xray start finished");
    EXPECT_EQ(service().standIns().calls(StandIn::Engine).size(), runs);
    const auto lastError = service().request("xray_last_error").value_or("");
    const std::string reason =
        std::string("ZuvoVPNService: configuration refused: ") + GetParam().reason + "\n";
    EXPECT_TRUE(lastError.ends_with(reason)) << lastError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableConfigurations,
    ::testing::Values(
        ContentCase{"NotJson", R"({"outbounds":)", EngineSupervisor::kInvalidData,
                    "the configuration is not valid JSON: [json.exception.parse_error.101] parse "
                    "error at line 1, column 14: syntax error while parsing value - unexpected "
                    "end of input; expected '[', '{', or a literal"},
        ContentCase{"NotAnObject", "[]", EngineSupervisor::kInvalidData,
                    "the configuration is not a JSON object"},
        ContentCase{"TooLarge", std::string(EngineSupervisor::kConfigLimit + 1, ' '),
                    EngineSupervisor::kFileTooLarge, "larger than 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the private folder's place: what is not a folder of the service's own is never used.
TEST(PrivateFolder, AFileInItsPlaceRefusesEveryStart) {
    test_support::TempDir elsewhere;
    const auto taken = elsewhere.path() / "private";
    test_support::writeWholeFile(taken, "planted");
    ServiceProcess service({{"ZUVO_VPN_PRIVATE_DIR", platform::pathToUtf8(taken)}});
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    const std::uint32_t code = EngineSupervisor::kAccessDenied;
    EXPECT_EQ(service.request(startRequest(service.dataDir() / "c.json")),
              "ok=false;exitCode=" + std::to_string(code) + ";message=xray start finished");
    EXPECT_TRUE(service.logged("[XRAY] cannot use the private folder " +
                               platform::pathToUtf8(taken) + ". Error=" + std::to_string(code)));
    EXPECT_TRUE(service.standIns().calls(StandIn::Engine).empty());
    EXPECT_EQ(test_support::readWholeFile(taken), "planted");
}

#ifndef _WIN32
TEST(PrivateFolder, ALinkInItsPlaceIsNotFollowed) {
    test_support::TempDir elsewhere;
    const auto link = elsewhere.path() / "private";
    std::filesystem::create_directory(elsewhere.path() / "target");
    std::filesystem::create_directory_symlink(elsewhere.path() / "target", link);
    ServiceProcess service({{"ZUVO_VPN_PRIVATE_DIR", platform::pathToUtf8(link)}});
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    EXPECT_EQ(service.request(startRequest(service.dataDir() / "c.json")),
              "ok=false;exitCode=5;message=xray start finished");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path() / "target"));
}

TEST(PrivateFolder, AnExistingOneIsMadeOwnerOnlyWhenTheServiceStarts) {
    test_support::TempDir elsewhere;
    const auto folder = elsewhere.path() / "private";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    ServiceProcess service({{"ZUVO_VPN_PRIVATE_DIR", platform::pathToUtf8(folder)}});
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// Files in the data folder that are no plain files of their own are refused before anything
// opens them for the engine.
TEST(EngineConfiguration, AFifoOrASecondNameOfAnOutsideFileIsRefused) {
    ServiceProcess service;
    ASSERT_EQ(mkfifo((service.dataDir() / "fifo.json").c_str(), 0600), 0);
    EXPECT_EQ(service.request(startRequest(service.dataDir() / "fifo.json")), kRefused);

    const auto outside = service.root() / "outside.json";
    test_support::writeWholeFile(outside, test_support::kUsableEngineConfig);
    std::filesystem::create_hard_link(outside, service.dataDir() / "hard.json");
    EXPECT_EQ(service.request(startRequest(service.dataDir() / "hard.json")), kRefused);
    EXPECT_TRUE(service.standIns().calls(StandIn::Engine).empty());
}

// A group member swaps a folder of the data folder with a link to a folder outside, over and
// over, while the client asks for starts on a file in it. Whatever the timing, the engine
// never sees the outside file.
TEST(EngineConfiguration, AFolderSwappedForALinkNeverLeadsTheEngineOutside) {
    ServiceProcess service;
    const auto inside = service.dataDir() / "swap";
    const auto link = service.dataDir() / "link";
    const auto outside = service.root() / "outside";
    std::filesystem::create_directories(inside);
    std::filesystem::create_directories(outside);
    test_support::writeWholeFile(inside / "c.json",
                                 R"({"outbounds":[{"tag":"proxy"}],"origin":"inside"})");
    test_support::writeWholeFile(outside / "c.json",
                                 R"({"outbounds":[{"tag":"proxy"}],"origin":"OUTSIDE"})");
    std::filesystem::create_directory_symlink(outside, link);
    // The engine ends as soon as it has read its configuration, so each start is quick.
    service.standIns().set(StandIn::Engine, {{"exit", "3"}});

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done) {
            renameat2(AT_FDCWD, inside.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    });
    // Until the engine has run a hundred times (most starts meet the link and are refused),
    // or for at most half a minute on a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int starts = 0;
    int runs = 0;
    while (runs < 100 && std::chrono::steady_clock::now() < deadline) {
        const auto answer = service.request(startRequest(inside / "c.json"));
        ++starts;
        runs += answer == "ok=false;exitCode=3;message=xray start finished";
    }
    done = true;
    swapper.join();

    const auto configurations = service.standIns().engineConfigurations();
    const auto outsideReads =
        std::count_if(configurations.begin(), configurations.end(), [](const auto& text) {
            return text && text->find("OUTSIDE") != std::string::npos;
        });
    std::printf("%d starts: %zu engine runs, %zd read the outside file\n", starts,
                configurations.size(), outsideReads);
    EXPECT_EQ(outsideReads, 0);
    EXPECT_GE(runs, 10); // the swap did let starts through
}
#endif

} // namespace
} // namespace zuvo::service

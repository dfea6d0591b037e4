// The service as installed: its own account with CAP_NET_ADMIN alone, serving the members of
// its group, reading what they leave in the data folder, and passing the capability on.
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/other_user.h"
#include "tests/support/service_process.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;
using test_support::StandIn;
using test_support::UserIdentity;

// The service runs under these ids; each member has its own user and group and the service group
// only as a supplementary group, so the two members share nothing else.
constexpr std::uint32_t kServiceUser = 47121;
constexpr std::uint32_t kServiceGroup = 47120;
const UserIdentity kMember{47122, 47122, {kServiceGroup}};
const UserIdentity kOtherMember{47123, 47123, {kServiceGroup}};
// Capability 12 is CAP_NET_ADMIN; /proc status shows a set holding it alone as hex
// 0000000000001000.
constexpr std::uint64_t kNetAdmin = 1ULL << 12;

// "Name:\tvalue" of /proc/<id>/status.
std::string statusField(std::uint32_t processId, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(processId) + "/status");
    for (std::string line; std::getline(in, line);) {
        // A prefix test: the line must start with the name, a colon and a tab, and the value is
        // what follows those two characters.
        if (line.rfind(name + ":\t", 0) == 0) {
            return line.substr(name.size() + 2);
        }
    }
    // Empty when no line matches or the file cannot be opened, as for a process that has already
    // ended.
    return {};
}

class LeastPrivilege : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::canRunAsOtherUsers()) {
            GTEST_SKIP() << "only root can start the service as its own account";
        }
        // The group id is passed by number so the service grants its endpoint to that group.
        service.emplace(
            ServiceProcess::Environment{{"ZUVO_VPN_GROUP", std::to_string(kServiceGroup)}},
            ServiceProcess::Account{kServiceUser, kServiceGroup});
    }

    // What the client program does: the configuration written owner-only by the member.
    std::filesystem::path writeConfiguration(const UserIdentity& user) const {
        // Named by uid, so each member's configuration has its own file.
        const auto file = service->dataDir() / ("config_" + std::to_string(user.uid) + ".json");
        // runAs yields the closure's result from the member's identity: 0 only if the write
        // succeeded.
        const int written = test_support::runAs(user, [&] {
            return platform::writeTextFile(file, test_support::kUsableEngineConfig) ? 0 : 1;
        });
        EXPECT_EQ(written, 0);
        return file;
    }

    std::optional<std::string> as(const UserIdentity& user, const std::string& request) const {
        return test_support::requestAs(user, service->endpoint(), request);
    }

    std::optional<ServiceProcess> service;
};

TEST_F(LeastPrivilege, ServesItsGroupFromItsOwnAccount) {
    struct stat info {};
    // The endpoint is read and write for owner and group, so group members can connect and others
    // cannot.
    ASSERT_EQ(stat(service->endpoint().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kServiceUser);
    EXPECT_EQ(info.st_gid, kServiceGroup);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    ASSERT_EQ(stat(std::filesystem::path(service->endpoint()).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    ASSERT_EQ(stat(service->privateDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kServiceUser);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    EXPECT_EQ(as(kMember, "status"), "ok=true;exitCode=0;message=service running");
    EXPECT_EQ(as(kMember, "route_start h"), "ok=true;exitCode=0;message=helper finished");
}

TEST_F(LeastPrivilege, ReadsAMembersOwnerOnlyConfigurationThatOtherMembersCannot) {
    const auto file = writeConfiguration(kMember);
    // Same group, still refused: the file is owner-only, yet the service reads it below.
    EXPECT_NE(
        test_support::runAs(kOtherMember, [&] { return open(file.c_str(), O_RDONLY) < 0 ? 1 : 0; }),
        0)
        << "another member read the configuration";

    EXPECT_EQ(as(kMember, "xray_start " + platform::pathToUtf8(file)),
              "ok=true;exitCode=0;message=xray start finished");
    const auto engines = service->standIns().processIds(StandIn::Engine, 1);
    ASSERT_EQ(engines.size(), 1u);
    const auto engine = engines.back();
    // Uid lists real, effective, saved and filesystem ids separated by tabs; the prefix compares
    // the real one.
    EXPECT_EQ(statusField(engine, "Uid").substr(0, std::to_string(kServiceUser).size()),
              std::to_string(kServiceUser));
    // The engine has the one capability the service has, and keeps it for what it starts.
    EXPECT_EQ(std::stoull(statusField(engine, "CapEff"), nullptr, 16), kNetAdmin);
    // The ambient set is what keeps the capability across exec into the engine's own children.
    EXPECT_EQ(std::stoull(statusField(engine, "CapAmb"), nullptr, 16), kNetAdmin);
    EXPECT_EQ(as(kMember, "xray_stop"), "ok=true;exitCode=0;message=xray stopped");
}

} // namespace
} // namespace zuvo::service

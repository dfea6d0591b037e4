// Who may talk to the service at all: root and the members of its group, checked on the
// socket's file and again on every connection.
#include "platform/utf.h"
#include "service/posix/group_admission.h"
#include "tests/support/other_user.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace zuvo::service {
namespace {

using platform::ipc::ExchangeResult;
using test_support::ServiceProcess;
using test_support::UserIdentity;

// Made-up ids: the kernel checks numbers, so none needs an entry in the user database.
constexpr gid_t kServiceGroup = 47100;
const UserIdentity kMember{47101, 47101, {47109, kServiceGroup}};
const UserIdentity kPrimaryMember{47102, kServiceGroup, {}};
const UserIdentity kStranger{47103, 47103, {47109}};

// Both answers are compared as whole strings; kAccessDenied is what the service sends back to a
// caller that got connected but was refused.
constexpr const char* kServiceRunning = "ok=true;exitCode=0;message=service running";
constexpr const char* kAccessDenied = "ok=false;exitCode=5;message=access denied";

// One table row: whether the service is given a group, who calls, and whether that caller must be
// let in.
struct AdmissionCase {
    const char* name;
    bool groupExists;
    platform::Caller caller;
    bool admitted;
};

// Builds a Caller from a decimal uid written as text. Account and logon session both hold that
// text, and administrator is set only when it is exactly "0". The group list is passed through as
// given, with the caller's own primary group listed first in the rows below.
platform::Caller caller(const char* uid, std::vector<std::uint32_t> groups) {
    platform::Caller caller;
    caller.processId = 1;
    caller.account = caller.logonSession = uid;
    caller.administrator = std::string_view(uid) == "0";
    caller.groupIds = std::move(groups);
    return caller;
}

// Each row of the table below becomes one run of the single test that follows.
class GroupAdmissionRule : public ::testing::TestWithParam<AdmissionCase> {};

// The service's own account is 1000 here.
TEST_P(GroupAdmissionRule, AdmitsRootMembersAndTheServicesOwnAccount) {
    const auto& test = GetParam();
    // A nullopt group means the service has no group configured; 1000 is the owner account that is
    // passed in.
    const GroupAdmission admission(
        test.groupExists ? std::optional<std::uint32_t>(kServiceGroup) : std::nullopt, 1000);
    EXPECT_EQ(admission.admits(test.caller), test.admitted);
}

// With the group configured, root, a supplementary member, a primary member and the owner 1000 are
// let in; a stranger and a default Caller (empty account, no groups) are not. Without a group,
// only root and the owner pass. 47101 is refused even though it lists 47100, because there is no
// group to match it against.
INSTANTIATE_TEST_SUITE_P(
    Callers, GroupAdmissionRule,
    ::testing::Values(
        AdmissionCase{"Root", true, caller("0", {0}), true},
        AdmissionCase{"SupplementaryMember", true, caller("47101", {47101, kServiceGroup}), true},
        AdmissionCase{"PrimaryMember", true, caller("47102", {kServiceGroup}), true},
        AdmissionCase{"Stranger", true, caller("47103", {47103, 47109}), false},
        AdmissionCase{"OwnerOutsideTheGroup", true, caller("1000", {1000}), true},
        AdmissionCase{"Unknown", true, platform::Caller{}, false},
        AdmissionCase{"OwnerWithoutGroup", false, caller("1000", {1000}), true},
        AdmissionCase{"RootWithoutGroup", false, caller("0", {0}), true},
        AdmissionCase{"OtherWithoutGroup", false, caller("47101", {kServiceGroup}), false}),
    [](const auto& info) { return std::string(info.param.name); });

class PeerCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also skips the test body, so the tests never touch the empty
        // optional service.
        if (!test_support::canRunAsOtherUsers()) {
            GTEST_SKIP() << "only root can run clients as other users";
        }
        // The service receives the group as decimal text in ZUVO_VPN_GROUP.
        service.emplace(
            ServiceProcess::Environment{{"ZUVO_VPN_GROUP", std::to_string(kServiceGroup)}});
        // The temporary folder is the test's own; let everyone through to the socket's folder.
        std::filesystem::permissions(service->root(), std::filesystem::perms(0755));
    }

    // The socket's folder is checked separately from the socket file. Both have to keep strangers
    // out.
    std::filesystem::path socketFolder() const {
        return std::filesystem::path(service->endpoint()).parent_path();
    }

    std::optional<ServiceProcess> service;
};

TEST_F(PeerCheck, RootAndMembersAreServedOthersCannotReachTheSocket) {
    struct stat info {};
    ASSERT_EQ(stat(service->endpoint().c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps permissions plus the setuid, setgid
    // and sticky bits. 0660 gives owner and group read and write, and gives others nothing.
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(info.st_gid, kServiceGroup);
    ASSERT_EQ(stat(socketFolder().c_str(), &info), 0);
    // 0750 lets the group enter the folder and keeps others out, so a stranger fails before the
    // service ever sees them.
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(info.st_gid, kServiceGroup);

    // This request runs as the test's own account, which canRunAsOtherUsers has already required.
    EXPECT_EQ(service->request("status"), kServiceRunning);
    EXPECT_EQ(test_support::requestAs(kMember, service->endpoint(), "status"), kServiceRunning);
    EXPECT_EQ(test_support::requestAs(kPrimaryMember, service->endpoint(), "status"),
              kServiceRunning);
    // exchangeAs is used instead of requestAs so the failing stage can be seen. The stranger's
    // connect is refused by the file system itself.
    const auto stranger = test_support::exchangeAs(kStranger, service->endpoint(),
                                                   platform::encodeWireMessage(u"status"));
    EXPECT_EQ(stranger.stage, ExchangeResult::Stage::Connect);
    EXPECT_EQ(stranger.errorCode, platform::ipc::kErrorAccessDenied);
}

TEST_F(PeerCheck, AStrangerWhoReachesTheSocketIsRefusedAndLogged) {
    // As if the socket's mode had been widened: the service still checks who connected.
    std::filesystem::permissions(socketFolder(), std::filesystem::perms(0755));
    std::filesystem::permissions(service->endpoint(), std::filesystem::perms(0666));

    // xray_stop is sent first so the log checks below can show that it never ran.
    EXPECT_EQ(test_support::requestAs(kStranger, service->endpoint(), "xray_stop"), kAccessDenied);
    EXPECT_EQ(test_support::requestAs(kStranger, service->endpoint(), "status"), kAccessDenied);
    // A member is still served after the refusals, so refusing someone leaves the service usable.
    EXPECT_EQ(test_support::requestAs(kMember, service->endpoint(), "status"), kServiceRunning);

    const auto log = service->serviceLog();
    // The refusal is logged with the caller's uid in the form "(account N).".
    EXPECT_NE(log.find("(account 47103)."), std::string::npos) << log;
    // Refused before anything was carried out, and what the stranger sent is not logged.
    EXPECT_EQ(log.find("xray_stop"), std::string::npos) << log;
    // This line would appear if the stranger's xray_stop had been carried out while no engine was
    // running.
    EXPECT_FALSE(service->logged("[XRAY] stop requested, but no xray process exists.")) << log;
}

} // namespace
} // namespace zuvo::service

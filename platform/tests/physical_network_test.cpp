/*
 * Tests how the state of the physical network is read. physicalNetworkAnswer turns a query's text
 * output into answered, up, a status and a failure, and queryPhysicalNetwork asks the system
 * within a time limit. On Windows the real adapter list and an early stop are checked. Elsewhere
 * each query reads a temporary folder whose path is set in ZUVO_VPN_SYSFS_NET_DIR and unset again
 * afterwards.
 */
#include "platform/physical_network.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using zuvo::platform::physicalNetworkAnswer;
using zuvo::platform::PhysicalNetworkQuery;
using zuvo::platform::queryPhysicalNetwork;

namespace {

// On an answer, status is the expected upper-cased status; otherwise it is text that the failure
// must contain.
struct AnswerCase {
    std::string output;
    bool answered;
    bool up;
    std::string status;
};

class PhysicalNetworkAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(PhysicalNetworkAnswerTest, ReadsTheQueryOutput) {
    const PhysicalNetworkQuery query = physicalNetworkAnswer(GetParam().output);
    EXPECT_EQ(query.answered, GetParam().answered);
    EXPECT_EQ(query.up, GetParam().up);
    if (GetParam().answered) {
        EXPECT_EQ(query.status, GetParam().status);
        EXPECT_TRUE(query.failure.empty());
    } else {
        // The failure quotes what the query said, for the log.
        EXPECT_NE(query.failure.find(GetParam().status), std::string::npos) << query.failure;
    }
}

// The cases show the text trimmed at both ends and upper-cased: "  down\n" gives DOWN, and a
// warning line after UP stays in status while up stays true; text that is neither is no answer and
// shows up upper-cased in the failure.
INSTANTIATE_TEST_SUITE_P(
    Outputs, PhysicalNetworkAnswerTest,
    testing::Values(AnswerCase{"UP\r\n", true, true, "UP"},
                    AnswerCase{"  down\n", true, false, "DOWN"},
                    AnswerCase{"up\r\nWARNING: something\r\n", true, true,
                               "UP\r\nWARNING: SOMETHING"},
                    // A stub or broken PowerShell prints nothing: no answer, not "down".
                    AnswerCase{"", false, false, ""},
                    AnswerCase{"The term 'Get-NetAdapter' is not recognized", false, false,
                               "THE TERM 'GET-NETADAPTER' IS NOT RECOGNIZED"}));

#ifdef _WIN32

// The system's own adapter list answers, also where no PowerShell could (Wine).
TEST(PhysicalNetworkQueryTest, AnswersFromTheSystemsAdapterList) {
    const PhysicalNetworkQuery query = queryPhysicalNetwork(4000ms);
    ASSERT_TRUE(query.answered) << query.failure;
    EXPECT_TRUE(query.status == "UP" || query.status == "DOWN") << query.status;
}

// A stop requested before the call must leave the query unanswered, even with 4 s left to run.
TEST(PhysicalNetworkQueryTest, AStopEndsTheQuery) {
    std::stop_source stop;
    stop.request_stop();
    const PhysicalNetworkQuery query = queryPhysicalNetwork(4000ms, stop.get_token());
    EXPECT_FALSE(query.answered);
}

#else

// One interface in the folder: hasDevice adds the device link that, as the cases show, makes an
// interface count as physical, and operstate is written exactly as given.
struct Interface {
    std::string name;
    bool hasDevice;
    std::string operstate;
};

struct SysfsCase {
    const char* label;
    std::vector<Interface> interfaces;
    bool up;
};

// A folder laid out like /sys/class/net, read through ZUVO_VPN_SYSFS_NET_DIR.
class SysfsFolder {
public:
    explicit SysfsFolder(const std::vector<Interface>& interfaces) {
        for (const Interface& interface : interfaces) {
            const auto folder = temp_.path() / interface.name;
            std::filesystem::create_directories(folder);
            if (interface.hasDevice) {
                std::filesystem::create_directory_symlink(temp_.path(), folder / "device");
            }
            std::ofstream(folder / "operstate") << interface.operstate;
        }
        // Overwrites any value already set; the destructor unsets it again.
        setenv("ZUVO_VPN_SYSFS_NET_DIR", temp_.utf8().c_str(), 1);
    }
    ~SysfsFolder() { unsetenv("ZUVO_VPN_SYSFS_NET_DIR"); }

private:
    zuvo::test_support::TempDir temp_;
};

class SysfsQueryTest : public testing::TestWithParam<SysfsCase> {};

TEST_P(SysfsQueryTest, ReadsPhysicalInterfaces) {
    SysfsFolder folder(GetParam().interfaces);
    const PhysicalNetworkQuery query = queryPhysicalNetwork(4000ms);
    EXPECT_TRUE(query.answered) << query.failure;
    EXPECT_EQ(query.up, GetParam().up);
    EXPECT_EQ(query.status, GetParam().up ? "UP" : "DOWN");
}

// Only an interface with a device link and operstate up counts: lo or zuvo_vpn0 being up gives
// false, dormant does not count, the trailing newline is optional, and an empty folder is an
// answer of DOWN, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, SysfsQueryTest,
    testing::Values(
        SysfsCase{"EthernetUp", {{"lo", false, "unknown\n"}, {"eth0", true, "up\n"}}, true},
        SysfsCase{"OnlyVirtualUp", {{"lo", false, "up\n"}, {"zuvo_vpn0", false, "up\n"}}, false},
        SysfsCase{"PhysicalDown", {{"eth0", true, "down\n"}, {"wlan0", true, "dormant\n"}}, false},
        SysfsCase{
            "WifiUpBesideDownEthernet", {{"eth0", true, "down\n"}, {"wlan0", true, "up"}}, true},
        SysfsCase{"NoInterfaces", {}, false}),
    [](const testing::TestParamInfo<SysfsCase>& info) { return info.param.label; });

// A folder that cannot be read leaves answered false, and the failure names the path that was
// tried.
TEST(SysfsQueryTest, AnUnreadableFolderIsNoAnswer) {
    setenv("ZUVO_VPN_SYSFS_NET_DIR", "/nonexistent/zuvo/net", 1);
    const PhysicalNetworkQuery query = queryPhysicalNetwork(4000ms);
    unsetenv("ZUVO_VPN_SYSFS_NET_DIR");
    EXPECT_FALSE(query.answered);
    EXPECT_NE(query.failure.find("/nonexistent/zuvo/net"), std::string::npos);
}

#endif

} // namespace

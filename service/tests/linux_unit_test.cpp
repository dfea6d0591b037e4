// The systemd unit in packaging/linux/ against what the service does.
#include "platform/paths.h"
#include "service/engine_supervisor.h"
#include "service/route_helper_runner.h"
#include "tests/support/service_process.h"
#include "tests/support/unit_file.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace zuvo::service {
namespace {

std::map<std::string, std::string> unitSettings() {
    return test_support::readUnitSettings(ZUVO_LINUX_UNIT_FILE);
}

TEST(LinuxUnit, WaitsForAStopDuringARouteHelperRun) {
    const auto settings = unitSettings();
    ASSERT_TRUE(settings.contains("TimeoutStopSec"));
    const std::chrono::seconds timeout(std::stoi(settings.at("TimeoutStopSec")));
    EXPECT_GT(timeout,
              RouteHelperRunner::Settings{}.timeout + EngineSupervisor::Settings{}.stopWait);
}

TEST(LinuxUnit, GivesTheGroupTheDataFolderAndTheServiceItsPrivateFolder) {
    const auto settings = unitSettings();
    ASSERT_TRUE(settings.contains("StateDirectoryMode"));
    const int mode = std::stoi(settings.at("StateDirectoryMode"), nullptr, 8);
    EXPECT_EQ(mode & 0070, 0070);   // members write their configurations
    EXPECT_EQ(mode & 01000, 01000); // and cannot move the private folder away
    EXPECT_EQ(mode & 0007, 0);
    EXPECT_EQ(settings.at("Group"), "zuvo-vpn");
    // The installed folders are those the unit makes writable.
    EXPECT_EQ("/var/lib/" + settings.at("StateDirectory"), platform::serviceDataFolder());
    EXPECT_EQ(platform::servicePrivateFolder().parent_path(), platform::serviceDataFolder());
    EXPECT_EQ("/run/" + settings.at("RuntimeDirectory"),
              std::filesystem::path(platform::serviceEndpointName()).parent_path());
}

// The package makes the account and the folders at installation and boot, the unit again at
// each start: they must agree, or a start would change what the installation set up.
TEST(LinuxUnit, AgreesWithTheAccountAndFoldersThePackageMakes) {
    const auto unit = unitSettings();
    std::map<std::filesystem::path, std::vector<std::string>> folders;
    std::istringstream tmpfiles(test_support::readWholeFile(ZUVO_LINUX_TMPFILES_FILE));
    for (std::string line; std::getline(tmpfiles, line);) {
        std::istringstream fields(line);
        std::string type, path, mode, user, group;
        if (fields >> type >> path >> mode >> user >> group && type == "d") {
            folders[path] = {mode, user, group};
        }
    }
    const auto data = platform::serviceDataFolder();
    ASSERT_TRUE(folders.contains(data));
    EXPECT_EQ(folders[data], (std::vector<std::string>{unit.at("StateDirectoryMode"),
                                                       unit.at("User"), unit.at("Group")}));
    const auto privateFolder = platform::servicePrivateFolder();
    ASSERT_TRUE(folders.contains(privateFolder));
    EXPECT_EQ(folders[privateFolder],
              (std::vector<std::string>{"0700", unit.at("User"), unit.at("Group")}));

    std::istringstream sysusers(test_support::readWholeFile(ZUVO_LINUX_SYSUSERS_FILE));
    std::vector<std::string> accounts;
    for (std::string line; std::getline(sysusers, line);) {
        std::istringstream fields(line);
        std::string type, name;
        if (fields >> type >> name && type == "u") {
            accounts.push_back(name);
        }
    }
    EXPECT_EQ(accounts, std::vector<std::string>{unit.at("User")});
}

} // namespace
} // namespace zuvo::service

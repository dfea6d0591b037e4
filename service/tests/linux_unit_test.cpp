// The systemd unit in packaging/linux/ against what the service does.
#include "platform/paths.h"
#include "service/engine_supervisor.h"
#include "service/route_helper_runner.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace zuvo::service {
namespace {

std::map<std::string, std::string> unitSettings() {
    std::map<std::string, std::string> settings;
    std::istringstream text(test_support::readWholeFile(ZUVO_LINUX_UNIT_FILE));
    for (std::string line; std::getline(text, line);) {
        const auto equals = line.find('=');
        if (!line.empty() && line.front() != '#' && equals != std::string::npos) {
            settings[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return settings;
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

} // namespace
} // namespace zuvo::service

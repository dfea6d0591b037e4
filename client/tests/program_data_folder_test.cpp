/*
 * Tests where programDataFolder points. When ZUVO_VPN_DATA_DIR is set, it uses that folder and
 * creates it if missing. On Windows without the override, it uses the service's machine-wide
 * folder whatever ProgramData says.
 */
#include "client/program_data_folder.h"
#include "client/tests/environment.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace zuvo::client {
namespace {

TEST(ProgramDataFolderTest, TheOverrideIsUsedAndCreated) {
    test_support::TempDir dir;
    // A space in the path and a missing nested level show that the whole path is created.
    const auto folder = dir.path() / "data dir" / "nested";
    setEnvironment("ZUVO_VPN_DATA_DIR", platform::pathToUtf8(folder));

    EXPECT_EQ(programDataFolder(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(runtimeConfigFile(), folder / "xray_config_runtime.json");
    // Removed again so that later tests see the default folder.
    setEnvironment("ZUVO_VPN_DATA_DIR", std::nullopt);
}

#ifdef _WIN32
// The user's own environment does not move the folder: the service, which never sees it,
// would look elsewhere and refuse every configuration.
TEST(ProgramDataFolderTest, IsTheServicesFolderWhateverTheUsersEnvironmentSays) {
    test_support::TempDir dir;
    const auto original = platform::environmentValue("ProgramData");
    setEnvironment("ZUVO_VPN_DATA_DIR", std::nullopt);
    setEnvironment("ProgramData", platform::pathToUtf8(dir.path()));
    const auto folder = programDataFolder();
    // ProgramData is restored right after the call, before the checks run.
    setEnvironment("ProgramData", original);

    EXPECT_EQ(folder, platform::serviceDataFolder());
    EXPECT_EQ(folder, platform::machineDataFolder() / "ZUVO-VPN");
    EXPECT_FALSE(platform::pathBelow(dir.path(), folder));
}
#endif

} // namespace
} // namespace zuvo::client

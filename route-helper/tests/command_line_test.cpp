// The helper's answers that come before it touches any network: its arguments, its lock and
// its state file. They run on the machine itself, so they use only `stop` and failing starts.
#include "platform/process.h"
#include "route-helper/exit_codes.h"
#include "route-helper/tests/support/pathmender_runner.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace zuvo::route_helper {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    // Runs the helper binary with the run folder set to this test's temporary folder and a system
    // bus address that leads nowhere. It returns the exit code, or -1 after recording a failure
    // when the process could not start or did not end within 30 s.
    int run(std::vector<std::string> arguments) {
        platform::SpawnRequest request;
        request.executable = testing::PathmenderRunner::executablePath();
        request.arguments = std::move(arguments);
        request.environment = {{"ZUVO_VPN_RUN_DIR", runFolder_.utf8()},
                               {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent"}};
        auto process = platform::Process::spawn(request);
        if (!process || !process->waitForExit(std::chrono::seconds(30))) {
            ADD_FAILURE() << "pathmender did not run to its end";
            return -1;
        }
        return static_cast<int>(process->exitCode().code);
    }

    // A fresh folder for each test, so lock and state files never carry over from one test to the
    // next.
    test_support::TempDir runFolder_;
};

// A wrong argument count or an unknown verb, case included, gives Usage; a bad host gives
// InvalidHost, and 254 characters is one past the accepted length.
TEST_F(CommandLineTest, RefusesWrongArgumentsBeforeAnythingElse) {
    const struct {
        std::vector<std::string> arguments;
        ExitCode expected;
    } cases[] = {
        {{}, ExitCode::Usage},
        {{"start"}, ExitCode::Usage},
        {{"restart", "10.0.0.1"}, ExitCode::Usage},
        {{"start", "10.0.0.1", "extra"}, ExitCode::Usage},
        {{"START", "10.0.0.1"}, ExitCode::Usage},
        {{"start", ""}, ExitCode::InvalidHost},
        {{"start", "vpn.example.com; reboot"}, ExitCode::InvalidHost},
        {{"stop", std::string(254, 'a')}, ExitCode::InvalidHost},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(run(arguments), static_cast<int>(expected))
            << (arguments.empty() ? "" : arguments[0]);
    }
    // Refused before the run folder was even looked at.
    EXPECT_TRUE(std::filesystem::is_empty(runFolder_.path()));
}

// Run twice to show that a stop which finds nothing leaves nothing behind either.
TEST_F(CommandLineTest, StopWithNothingRecordedHasNothingToRemove) {
    EXPECT_EQ(run({"stop", "10.0.0.1"}), static_cast<int>(ExitCode::NothingToRemove));
    EXPECT_EQ(run({"stop", "10.0.0.1"}), static_cast<int>(ExitCode::NothingToRemove));
}

// The test holds the lock itself with a blocking flock, so the helper's non-blocking attempt fails
// with Busy; once the descriptor is closed the same stop gets through.
TEST_F(CommandLineTest, OneRunAtATime) {
    const auto lockFile = runFolder_.path() / "pathmender.lock";
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(run({"stop", "10.0.0.1"}), static_cast<int>(ExitCode::Busy));
    close(fd);
    EXPECT_EQ(run({"stop", "10.0.0.1"}), static_cast<int>(ExitCode::NothingToRemove));
}

// "sideways" is no known route kind; stop must fail with StateFile and leave the file byte for
// byte as written.
TEST_F(CommandLineTest, LeavesAnInvalidStateFileAlone) {
    const auto stateFile = runFolder_.path() / "pathmender.state";
    const std::string text = "pathmender-state 1\nhost 10.0.0.1\nroute sideways 0.0.0.0/1 dev 1\n";
    std::ofstream(stateFile) << text;
    EXPECT_EQ(run({"stop", "10.0.0.1"}), static_cast<int>(ExitCode::StateFile));
    std::ifstream kept(stateFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
}

} // namespace
} // namespace zuvo::route_helper

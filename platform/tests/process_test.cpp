/*
 * Tests Process::spawn and the handle it returns, using helper programs whose settings and
 * recorded calls live in a control folder. Each request carries that folder in ZUVO_STANDIN_DIR,
 * so control.set called before a spawn decides how the helper behaves, and control.calls shows
 * afterwards which arguments it received. The checks cover argument passing, exit codes while a
 * process is running and after it ends, spawn failures by stage, appended output, and ending a
 * process by terminate or kill.
 */
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/support/build_paths.h"
#include "tests/support/service_process.h"
#include "tests/support/stand_in_control.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

namespace zuvo::platform {
namespace {

using namespace std::chrono_literals;
using test_support::StandIn;

class ProcessTest : public ::testing::Test {
protected:
    SpawnRequest standIn(const std::string& executable, std::vector<std::string> arguments) const {
        SpawnRequest request;
        request.executable = executable;
        request.arguments = std::move(arguments);
        // Every request carries the same control folder, so settings and recorded calls meet under
        // temp.
        request.environment = {{"ZUVO_STANDIN_DIR", pathToUtf8(control.folder())}};
        return request;
    }

    // Turns a failed spawn into an exception carrying the error code, so a test stops at once
    // instead of using an empty optional.
    Process spawnOrFail(const SpawnRequest& request) const {
        SpawnFailure failure;
        auto process = Process::spawn(request, &failure);
        if (!process) {
            throw std::runtime_error("spawn failed: " + std::to_string(failure.errorCode));
        }
        return std::move(*process);
    }

    test_support::TempDir temp;
    test_support::StandInControl control{temp.path() / "stand-ins"};
};

// Empty strings, quotes, trailing backslashes, newlines, tabs, shell and variable syntax and
// non-ASCII bytes must each reach the helper as exactly one unchanged argument, with nothing
// expanded.
TEST_F(ProcessTest, EveryArgumentArrivesExactlyAsOne) {
    const std::vector<std::string> arguments = {
        "start",         "",           "two words",  "a\"b",
        "back\\slash\\", "a\\\"b",     "\"quoted\"", "line\nfeed",
        "tab\there",     "x;rm -rf y", "$HOME",      "m\xC3\xBCnchen.example",
        "%PATH%"};
    auto process = spawnOrFail(standIn(test_support::routeHelperStandInPath(), arguments));
    ASSERT_TRUE(process.waitForExit(60s));
    EXPECT_EQ(process.exitCode().code, 0u);
    const auto calls = control.calls(StandIn::RouteHelper);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], arguments);
}

// The helper waits 300 ms before it exits with 7, so the first exitCode call sees kStillActive;
// after the wait the code is 7 and ok is true.
TEST_F(ProcessTest, ReportsStillActiveThenTheExitCode) {
    control.set(StandIn::RouteHelper, {{"exit", "7"}, {"sleep_ms", "300"}});
    auto process = spawnOrFail(standIn(test_support::routeHelperStandInPath(), {"stop", "h"}));
    EXPECT_EQ(process.exitCode().code, kStillActive);
    ASSERT_TRUE(process.waitForExit(60s));
    EXPECT_EQ(process.exitCode().code, 7u);
    EXPECT_TRUE(process.exitCode().ok);
}

TEST_F(ProcessTest, MissingExecutableFailsWithFileNotFound) {
    SpawnFailure failure;
    auto request = standIn(pathToUtf8(temp.path() / "missing-helper"), {});
    EXPECT_FALSE(Process::spawn(request, &failure));
    EXPECT_EQ(failure.stage, SpawnFailure::Stage::Create);
    // Stage Create with code 2, the file-not-found code, marks the missing program as the cause of
    // the failure.
    EXPECT_EQ(failure.errorCode, 2u);
}

// Given only version, the engine helper exits with 23 and prints its usage line; after two runs
// the earlier line must still come first and the usage line must appear twice, so the file is
// appended to, never truncated.
TEST_F(ProcessTest, OutputIsAppendedToTheFile) {
    const auto log = temp.path() / "out.log";
    test_support::writeWholeFile(log, "earlier run\n");
    auto request = standIn(test_support::engineStandInPath(), {"version"});
    request.outputFile = pathToUtf8(log);
    for (int run = 0; run < 2; ++run) {
        auto process = spawnOrFail(request);
        ASSERT_TRUE(process.waitForExit(60s));
        EXPECT_EQ(process.exitCode().code, 23u);
    }
    const auto text = test_support::readWholeFile(log);
    EXPECT_EQ(text.rfind("earlier run\n", 0), 0u);
    const std::string reason = "Xray stand-in: usage: xray run -config <file>";
    const auto first = text.find(reason);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching again from just past the first match shows that the second run wrote its own copy.
    EXPECT_NE(text.find(reason, first + 1), std::string::npos) << text;
}

// OpenOutput is reported, and the helper's empty call list shows that no process was started.
TEST_F(ProcessTest, UnopenableOutputFileIsReportedBeforeStarting) {
    auto request = standIn(test_support::engineStandInPath(), {});
    request.outputFile = pathToUtf8(temp.path() / "no-such-folder" / "out.log");
    SpawnFailure failure;
    EXPECT_FALSE(Process::spawn(request, &failure));
    EXPECT_EQ(failure.stage, SpawnFailure::Stage::OpenOutput);
    EXPECT_TRUE(control.calls(StandIn::Engine).empty());
}

// A stop that was asked for and a forced end read differently afterwards, on each system in
// its own way.
TEST_F(ProcessTest, TerminateAndKillEndARunningProcess) {
    // end is a plain function pointer, so the lambdas in the table capture nothing.
    struct Case {
        const char* name;
        void (*end)(Process&);
        std::uint32_t code;
    };
    // On POSIX a terminate reads as 128 + 15 (SIGTERM) and a kill as 128 + 9 (SIGKILL); on Windows
    // a requested stop reads as 0 and a forced one as 1.
    const Case cases[] = {
#ifdef _WIN32
        {"terminate", [](Process& p) { p.terminate(30s); }, 0},
        {"kill", [](Process& p) { p.kill(); }, 1},
#else
        {"terminate", [](Process& p) { p.terminate(30s); }, 128 + 15},
        {"kill", [](Process& p) { p.kill(); }, 128 + 9},
#endif
    };
    test_support::writeWholeFile(temp.path() / "c.json", test_support::kUsableEngineConfig);
    for (const auto& c : cases) {
        auto process = spawnOrFail(standIn(test_support::engineStandInPath(),
                                           {"run", "-config", pathToUtf8(temp.path() / "c.json")}));
        // Still running after 300 ms shows the helper took the usable config before it is ended.
        EXPECT_FALSE(process.waitForExit(300ms));
        c.end(process);
        const auto query = process.exitCode();
        EXPECT_TRUE(query.ok);
        EXPECT_EQ(query.code, c.code) << c.name;
    }
}

#ifndef _WIN32
// The helper raises signal 15 itself, so exitCode must map death by a signal to 128 plus its
// number.
TEST_F(ProcessTest, DeathBySignalReadsAs128PlusTheSignal) {
    control.set(StandIn::Engine, {{"raise", "15"}});
    auto process = spawnOrFail(standIn(test_support::engineStandInPath(), {}));
    ASSERT_TRUE(process.waitForExit(60s));
    EXPECT_EQ(process.exitCode().code, 128u + 15u);
}

// With SIGTERM ignored, terminate waits out its 200 ms grace and then kills, so the code is 128 +
// 9, not 128 + 15.
TEST_F(ProcessTest, ProcessIgnoringTerminationIsKilledAfterTheGrace) {
    test_support::writeWholeFile(temp.path() / "c.json", test_support::kUsableEngineConfig);
    control.set(StandIn::Engine, {{"ignore_sigterm", "1"}});
    auto request = standIn(test_support::engineStandInPath(),
                           {"run", "-config", pathToUtf8(temp.path() / "c.json")});
    request.outputFile = pathToUtf8(temp.path() / "out.log");
    auto process = spawnOrFail(request);
    // The stand-in prints its running line only after it ignores SIGTERM.
    for (int i = 0; i < 6000 && test_support::readWholeFile(temp.path() / "out.log").empty(); ++i) {
        // Polls every 10 ms for up to 60 s; terminating before the running line appears could
        // deliver SIGTERM before the helper ignores it.
        std::this_thread::sleep_for(10ms);
    }
    process.terminate(200ms);
    EXPECT_EQ(process.exitCode().code, 128u + 9u);
}
#endif

} // namespace
} // namespace zuvo::platform

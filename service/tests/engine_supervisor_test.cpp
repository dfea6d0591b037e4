// The engine's lifecycle through the real service with the stand-in engine.
#include "platform/paths.h"
#include "service/engine_supervisor.h"
#include "tests/support/service_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zuvo::service {
namespace {

using namespace std::chrono_literals;
using test_support::ServiceProcess;
using test_support::StandIn;

#ifdef _WIN32
// The engine's file name appears in the service's log lines, as the tests below check.
constexpr const char* kEngineFile = "xray.exe";
#else
constexpr const char* kEngineFile = "xray";
#endif
constexpr const char* kStarted = "ok=true;exitCode=0;message=xray start finished";
constexpr const char* kStopped = "ok=true;exitCode=0;message=xray stopped";
constexpr const char* kRunning = "ok=true;exitCode=259;running=true;message=xray status";
constexpr const char* kNoEngine = "ok=true;exitCode=0;running=false;message=xray status";

class EngineLifecycle : public ::testing::Test {
protected:
    std::string config(const char* name,
                       std::string_view content = test_support::kUsableEngineConfig) {
        test_support::writeWholeFile(service.dataDir() / name, content);
        return "xray_start \"" + platform::pathToUtf8(service.dataDir() / name) + "\"";
    }

    // Polls the engine status until it no longer runs; the last answer.
    std::string statusOnceEnded() {
        std::string answer;
        // Gives up after at most 3000 polls of 20 ms, about a minute. It then returns the last
        // answer, even one that says the engine still runs, so a failed expectation shows what the
        // status was.
        for (int i = 0; i < 3000; ++i) {
            answer = service.request("xray_status").value_or("");
            if (answer.find("running=false") != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return answer;
    }

    ServiceProcess service;
};

TEST_F(EngineLifecycle, StartsOnceKeepsTheFirstConfigurationAndStops) {
    EXPECT_EQ(service.request(config("first.json")), kStarted);
    EXPECT_EQ(service.request("xray_status"), kRunning);
    // A second start while an engine runs also answers success, but no engine is spawned. The log
    // says the engine is already running, and the engine keeps the first file's configuration.
    EXPECT_EQ(service.request(config("second.json")), kStarted);
    EXPECT_TRUE(service.logged("[XRAY] " + std::string(kEngineFile) + " already running."));
    const auto calls = service.standIns().calls(StandIn::Engine);
    ASSERT_EQ(calls.size(), 1u);
    // The engine's last argument is the service's own copy of the configuration, not the client's
    // file. The log line below still names the client's file.
    EXPECT_EQ(calls[0].back(), platform::pathToUtf8(service.engineConfigFile()));
    EXPECT_TRUE(service.logged("[XRAY] started successfully with config: " +
                               platform::pathToUtf8(service.dataDir() / "first.json")));

    EXPECT_EQ(service.request("xray_stop"), kStopped);
    EXPECT_TRUE(service.logged("[XRAY] stopped."));
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
    EXPECT_EQ(service.request("xray_last_error"),
              "ok=true;exitCode=0;message=Xray stand-in running with " + calls[0].back() +
                  test_support::kTextLineEnd);
}

TEST_F(EngineLifecycle, RejectedConfigurationAnswersTheEnginesCodeAndReason) {
    EXPECT_EQ(service.request(config("bad.json", R"({"outbounds":[]})")),
              "ok=false;exitCode=23;message=xray start finished");
    EXPECT_TRUE(service.logged("[XRAY] exited immediately. Code=23"));
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
    const auto lastError = service.request("xray_last_error").value_or("");
    const std::string reason =
        std::string("no outbound tagged \"proxy\"") + test_support::kTextLineEnd;
    // This guards the subtraction below: if lastError were shorter, the size difference would wrap
    // around and substr would throw.
    ASSERT_GE(lastError.size(), reason.size());
    EXPECT_EQ(lastError.substr(lastError.size() - reason.size()), reason);
}

struct CrashCase {
    const char* name;
    test_support::StandInControl::Settings settings;
    // Kept as text because it is spliced straight into the expected status answer.
    const char* code;
};

class EngineThatDiesLater : public EngineLifecycle,
                            public ::testing::WithParamInterface<CrashCase> {};

TEST_P(EngineThatDiesLater, IsReportedByStatusAndReplacedByTheNextStart) {
    const auto endNow = service.root() / "end-now";
    auto settings = GetParam().settings;
    settings.emplace_back("exit_on_file", platform::pathToUtf8(endNow));
    service.standIns().set(StandIn::Engine, settings);
    ASSERT_EQ(service.request(config("c.json")), kStarted);
    test_support::writeWholeFile(endNow, "");
    EXPECT_EQ(statusOnceEnded(), "ok=true;exitCode=" + std::string(GetParam().code) +
                                     ";running=false;message=xray status");

    // With its settings cleared, the next engine runs normally. Two engine calls in all show that
    // the ended engine was replaced, not reused.
    service.standIns().clear(StandIn::Engine);
    EXPECT_EQ(service.request(config("c.json")), kStarted);
    EXPECT_EQ(service.request("xray_status"), kRunning);
    EXPECT_EQ(service.standIns().calls(StandIn::Engine).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EngineThatDiesLater,
    ::testing::Values(CrashCase{"ExitCode", {{"exit", "3"}}, "3"},
#ifdef _WIN32
                      CrashCase{"AccessViolation", {{"exit", "3221225477"}}, "3221225477"}
#else
                      CrashCase{"KilledBySignal", {{"raise", "9"}}, "137"}
#endif
                      ),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineLifecycle, StopWithoutEngineIsStillOk) {
    EXPECT_EQ(service.request("xray_stop"), kStopped);
    EXPECT_TRUE(service.logged("[XRAY] stop requested, but no xray process exists."));
}

TEST_F(EngineLifecycle, StopOfAnEngineThatHadEndedStopsNothing) {
    // The engine outlives the start check by about 1.5 seconds, so the start succeeds, and then it
    // exits with code 3 before the stop request.
    service.standIns().set(StandIn::Engine, {{"exit", "3"}, {"exit_after_ms", "1500"}});
    ASSERT_EQ(service.request(config("c.json")), kStarted);
    ASSERT_NE(statusOnceEnded().find("running=false"), std::string::npos);
    // Stop still answers success, but it only clears the record of the ended process; nothing is
    // terminated.
    EXPECT_EQ(service.request("xray_stop"), kStopped);
    EXPECT_TRUE(service.logged("[XRAY] " + std::string(kEngineFile) +
                               " was no longer running; its record is cleared."));
    EXPECT_FALSE(service.logged("[XRAY] stopped."));
    EXPECT_FALSE(service.logged("[XRAY] terminating"));
}

// The engine prints its start-up to the output log and what goes wrong later to its own error
// log; both logs carry on across runs, and only the current run's text is read back.
TEST_F(EngineLifecycle, LastErrorIsBothLogsOfTheCurrentRunOnly) {
    const std::string lastError = "ok=true;exitCode=0;message=";
    const auto outputLog = service.privateDir() / "xray_runtime_error.log";
    const auto errorLog = service.privateDir() / "xray_error.log";
    // Left by a run before this service started: the latest run there is.
    test_support::writeWholeFile(outputLog, "Xray 1.8.4 started");
    test_support::writeWholeFile(errorLog, "proxy: invalid user\n");
    EXPECT_EQ(service.request("xray_last_error"),
              lastError + "Xray 1.8.4 started\nproxy: invalid user\n");

    const auto withErrorLog =
        config("log.json", R"({"log":{"error":"e.log"},"outbounds":[{"tag":"proxy"}]})");
    const std::string running = "Xray stand-in running with " +
                                platform::pathToUtf8(service.engineConfigFile()) +
                                test_support::kTextLineEnd;
    const std::string failure = "proxy: failed to dial: connection refused";
    service.standIns().set(StandIn::Engine, {{"error_log_line", failure}});
    ASSERT_EQ(service.request(withErrorLog), kStarted);
    std::string answer;
    for (int i = 0; i < 3000 && !answer.ends_with(failure + "\n"); ++i) {
        std::this_thread::sleep_for(10ms);
        answer = service.request("xray_last_error").value_or("");
    }
    // The answer holds only this run's text. The earlier "Xray 1.8.4 started" and "invalid user"
    // lines are gone from it, though they remain in the log files.
    EXPECT_EQ(answer, lastError + running + failure + "\n");
    EXPECT_EQ(service.request("xray_stop"), kStopped);

    // A run that meets no failure reads nothing of the one before.
    service.standIns().clear(StandIn::Engine);
    ASSERT_EQ(service.request(withErrorLog), kStarted);
    // The previous answer already ends with a newline, so it must be cleared or the loop would
    // stop at once.
    answer.clear(); // until the running line is there
    for (int i = 0; i < 3000 && !answer.ends_with("\n"); ++i) {
        std::this_thread::sleep_for(10ms);
        answer = service.request("xray_last_error").value_or("");
    }
    EXPECT_EQ(service.request("xray_stop"), kStopped);
    EXPECT_EQ(service.request("xray_last_error"), lastError + running);

    // Neither does a start the service refuses: only its reason.
    EXPECT_EQ(service.request(config("list.json", "[]")),
              "ok=false;exitCode=13;message=xray start finished");
    EXPECT_EQ(service.request("xray_last_error"),
              lastError + "ZuvoVPNService: configuration refused: the configuration is not a "
                          "JSON object\n");

    // The earlier runs stay in the logs.
    EXPECT_NE(test_support::readWholeFile(errorLog).find("invalid user"), std::string::npos);
    // Both runs' error lines stay in the shared error log; only what the service reads back is
    // limited to the current run.
    EXPECT_NE(test_support::readWholeFile(errorLog).find("failed to dial"), std::string::npos);
}

TEST(EngineExecutable, MissingAnswersFileNotFound) {
    test_support::TempDir elsewhere;
    ServiceProcess service(ServiceProcess::Environment{
        {"ZUVO_VPN_ENGINE_PATH", platform::pathToUtf8(elsewhere.path() / "xray-missing")}});
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    // The failed spawn's error code is passed through unchanged as the answer's exitCode, and no
    // engine record is left behind.
    EXPECT_EQ(service.request("xray_start " + platform::pathToUtf8(service.dataDir() / "c.json")),
              "ok=false;exitCode=2;message=xray start finished");
    EXPECT_TRUE(
        service.logged("[XRAY] " + std::string(platform::kSpawnFunctionName) + " failed. Error=2"));
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
}

#ifndef _WIN32
TEST_F(EngineLifecycle, EngineIgnoringTerminationIsKilledAfterTheWait) {
    service.standIns().set(StandIn::Engine, {{"ignore_sigterm", "1"}});
    ASSERT_EQ(service.request(config("c.json")), kStarted);
    // The running line is printed after SIGTERM is ignored.
    for (int i = 0; i < 3000 && !service.request("xray_last_error")->ends_with("\n"); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // Stop still answers success once the engine that ignored termination has been killed, and the
    // status afterwards reports no engine.
    EXPECT_EQ(service.request("xray_stop"), kStopped);
    EXPECT_EQ(service.request("xray_status"), kNoEngine);
}

// The service's users may write to the data folder, but the engine's logs are no longer
// there: what is planted at their old names is neither read nor written, and no start fails
// on it.
TEST_F(EngineLifecycle, WhatIsPlantedAtTheOldLogNamesIsIgnored) {
    const auto secret = service.root() / "secret.txt";
    test_support::writeWholeFile(secret, "TOP SECRET\n");
    // A link to a file outside the data folder and a FIFO take the old log names. Reading the FIFO
    // with a plain open would block until a writer came.
    std::filesystem::create_symlink(secret, service.dataDir() / "xray_error.log");
    ASSERT_EQ(mkfifo((service.dataDir() / "xray_runtime_error.log").c_str(), 0600), 0);
    // Nothing planted is read: the answer is empty, and the FIFO does not hang the request.
    EXPECT_EQ(service.request("xray_last_error"), "ok=true;exitCode=0;message=");

    EXPECT_EQ(service.request(config("c.json")), kStarted);
    EXPECT_EQ(service.request("xray_stop"), kStopped);
    // The run neither wrote through the link nor failed, and the last error now comes from the
    // private folder's logs.
    EXPECT_EQ(test_support::readWholeFile(secret), "TOP SECRET\n");
    EXPECT_NE(service.request("xray_last_error")->find("Xray stand-in running"), std::string::npos);
}
#endif

struct TailCase {
    const char* name;
    std::string content;
    // The limit counts bytes of the file, while the expected tail is UTF-16 text after decoding.
    std::size_t limit;
    std::u16string tail;
};

class ReadFileTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(ReadFileTail, KeepsTheNewestBytesAndRepairsCutSequences) {
    test_support::TempDir temp;
    test_support::writeWholeFile(temp.path() / "log", GetParam().content);
    // The last limit bytes are decoded as UTF-8, and bytes that do not form a sequence become
    // U+FFFD. In CutInsideASequence, the last 3 of the 5 bytes are two stray continuation bytes
    // and "!", giving two replacement characters and "!".
    EXPECT_EQ(readFileTail(temp.path() / "log", GetParam().limit), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFileTail,
                         ::testing::Values(TailCase{"Empty", "", 8192, u""},
                                           TailCase{"Shorter", "line\n", 8192, u"line\n"},
                                           TailCase{"ExactlyTheLimit", "abcd", 4, u"abcd"},
                                           TailCase{"LongerKeepsTheEnd", "old...new", 3, u"new"},
                                           TailCase{"CutInsideASequence", "x\xE2\x82\xAC!", 3,
                                                    u"\uFFFD\uFFFD!"},
                                           TailCase{"InvalidBytes",
                                                    "a\xFF"
                                                    "b",
                                                    8192, u"a\uFFFDb"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileTailOfNoRegularFile, IsEmpty) {
    test_support::TempDir temp;
    // A missing file gives empty text, not an error.
    EXPECT_EQ(readFileTail(temp.path() / "none.log", 8192), u"");
    // So does a directory.
    EXPECT_EQ(readFileTail(temp.path(), 8192), u"");
#ifndef _WIN32
    // A FIFO would block a plain open until a writer came.
    ASSERT_EQ(mkfifo((temp.path() / "fifo.log").c_str(), 0600), 0);
    // Returns empty text without blocking, so the FIFO is never opened in a way that waits for a
    // writer.
    EXPECT_EQ(readFileTail(temp.path() / "fifo.log", 8192), u"");
#endif
}

} // namespace
} // namespace zuvo::service

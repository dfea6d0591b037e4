/*
 * Tests NativeLog, which appends time-stamped entries to the first of its candidate files that it
 * can write. A fixed clock makes every stamp the same known text, so whole file contents can be
 * compared. The cases cover appending after earlier content and falling back to later candidates.
 * They also cover silent failure when no candidate works, entries from concurrent threads, the
 * size bound with one older file, a link in place of the log, and the process-wide writeNativeLog
 * with its environment override.
 */
#include "client/native_log.h"
#include "client/tests/environment.h"
#include "client/tests/test_files.h"
#include "platform/log_file.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace zuvo::client {
namespace {

// The clock passed to every NativeLog in these tests, so all stamps are identical.
platform::LocalTime fixedTime() {
    return {2025, 3, 7, 9, 5, 1};
}

TEST(NativeLogTest, AppendsTimeStampedEntriesWithBareLineFeeds) {
    test_support::TempDir dir;
    const auto file = dir.path() / "runner_native.log";
    writeFile(file, "earlier\n");
    NativeLog log({file}, &fixedTime);

    log.write("[v2ray_channel] stop called via service");
    // The text is written as given: the line feed inside it is not stamped again. Its own trailing
    // line feed is followed by the one the entry adds, which leaves an empty line.
    log.write("first line\nsecond line\n");

    EXPECT_EQ(readFile(file), "earlier\n"
                              "[2025-03-07 09:05:01] [v2ray_channel] stop called via service\n"
                              "[2025-03-07 09:05:01] first line\nsecond line\n\n");
}

TEST(NativeLogTest, FallsBackToTheNextFileAndCreatesItsFolder) {
    test_support::TempDir dir;
    // A file sits where the first candidate's folder should be, so that candidate can never be
    // opened.
    writeFile(dir.path() / "not-a-folder", "x");
    const auto fallback = dir.path() / "state" / "zuvo-vpn" / "runner_native.log";
    NativeLog log({dir.path() / "not-a-folder" / "runner_native.log", fallback}, &fixedTime);

    log.write("entry");

    // The missing state and zuvo-vpn folders were created for the fallback file.
    EXPECT_EQ(readFile(fallback), "[2025-03-07 09:05:01] entry\n");
}

TEST(NativeLogTest, NoWritableFileIsNotAnError) {
    test_support::TempDir dir;
    writeFile(dir.path() / "not-a-folder", "x");
    NativeLog log({dir.path() / "not-a-folder" / "runner_native.log"}, &fixedTime);
    // write returns normally; the only check is that the blocking file is unchanged.
    log.write("reaches the debugger output only");
    EXPECT_EQ(readFile(dir.path() / "not-a-folder"), "x");
}

// Each thread writes entries of its own letter and number, so a torn or reordered entry shows
// wherever it happens.
TEST(NativeLogTest, EntriesFromManyThreadsNeverInterleave) {
    test_support::TempDir dir;
    const auto file = dir.path() / "runner_native.log";
    constexpr int kThreads = 4;
    constexpr int kEntries = 50;
    constexpr std::size_t kLength = 20000;
    // 64 MiB keeps the 200 entries of about 20 KB each (about 4 MB in all) under the size limit,
    // so rotation never splits the file being checked.
    NativeLog log({file}, &fixedTime, std::uintmax_t(64) << 20);
    const auto entry = [&](int thread, int index) {
        return std::string(kLength, char('a' + thread)) + " #" + std::to_string(index);
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEntries; ++i) {
                log.write(entry(t, i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::istringstream lines(readFile(file));
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const std::string prefix = "[2025-03-07 09:05:01] ";
        // Every line must be longer than the stamp plus the repeated letters, so a cut entry fails
        // here.
        ASSERT_GT(line.size(), prefix.size() + kLength) << "entry " << count;
        ASSERT_EQ(line.substr(0, prefix.size()), prefix) << "entry " << count;
        const int thread = line[prefix.size()] - 'a';
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << "entry " << count;
        // next[thread] also checks that each thread's entries appear in the order that thread
        // wrote them.
        ASSERT_EQ(line.substr(prefix.size()), entry(thread, next[thread]))
            << "entry " << count << " of thread " << thread;
        ++next[thread];
    }
    // Each of the four threads delivered all 50 of its entries.
    EXPECT_EQ(next, std::vector<int>(kThreads, kEntries));
}

TEST(NativeLogTest, StaysBoundedKeepingOneOlderFile) {
    test_support::TempDir dir;
    const auto file = dir.path() / "runner_native.log";
    constexpr std::uintmax_t kLimit = 2000;
    // Each entry is the stamp, "entry N" and 50 dots, roughly 80 bytes, so 100 entries push the
    // file past 2000 bytes several times.
    NativeLog log({file}, &fixedTime, kLimit);
    for (int i = 0; i < 100; ++i) {
        log.write("entry " + std::to_string(i) + std::string(50, '.'));
        // The bound is checked after every write, not only at the end.
        ASSERT_LE(std::filesystem::file_size(file), kLimit) << i;
    }
    EXPECT_LE(std::filesystem::file_size(platform::olderLogFile(file)), kLimit);
    EXPECT_NE(readFile(file).find("] entry 99."), std::string::npos);
}

#ifndef _WIN32
TEST(NativeLogTest, ALinkInPlaceOfTheLogIsPassedOverForTheNextFile) {
    test_support::TempDir dir;
    writeFile(dir.path() / "outside", "keep");
    // The log path is a symbolic link to a file outside; writing through the link would change the
    // content of "outside".
    std::filesystem::create_symlink(dir.path() / "outside", dir.path() / "runner_native.log");
    const auto fallback = dir.path() / "state" / "runner_native.log";
    NativeLog log({dir.path() / "runner_native.log", fallback}, &fixedTime);

    log.write("entry");

    EXPECT_EQ(readFile(dir.path() / "outside"), "keep");
    EXPECT_EQ(readFile(fallback), "[2025-03-07 09:05:01] entry\n");
}
#endif

TEST(NativeLogTest, TheProcessLogHonoursItsOverride) {
    test_support::TempDir dir;
    const auto file = dir.path() / "native.log";
    // The override names the file that writeNativeLog appends to.
    setEnvironment("ZUVO_VPN_NATIVE_LOG", platform::pathToUtf8(file));
    writeNativeLog("hello");
    const std::string written = readFile(file);
    // "[YYYY-MM-DD HH:MM:SS] hello\n" with the real clock.
    ASSERT_EQ(written.size(), 28u) << written;
    EXPECT_EQ(written.front(), '[');
    // The stamp is 19 characters, so '[' plus the stamp fills indexes 0 to 19 and the fixed tail
    // starts at 20: 1 + 19 + 8 = 28.
    EXPECT_EQ(written.substr(20), "] hello\n");
}

} // namespace
} // namespace zuvo::client

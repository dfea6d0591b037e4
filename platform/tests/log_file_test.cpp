// A log that stays bounded and is never written through a link.
#include "platform/log_file.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zuvo::platform {
namespace {

using test_support::readWholeFile;
using test_support::writeWholeFile;

constexpr std::uintmax_t kLimit = 1000;

std::string entry(int number) {
    std::string text = "entry " + std::to_string(number) + " ";
    text.resize(99, '.');
    return text + "\n";
}

TEST(LogFile, KeepsTheNewestEntriesInTwoBoundedFiles) {
    test_support::TempDir dir;
    const auto log = dir.path() / "service.log";
    writeWholeFile(olderLogFile(log), "an older file from before\n");
    std::string written;
    for (int i = 0; i < 35; ++i) {
        ASSERT_TRUE(appendToLog(log, entry(i), kLimit));
        written += entry(i);
        EXPECT_LE(std::filesystem::file_size(log), kLimit) << i;
    }
    const auto older = readWholeFile(olderLogFile(log));
    const auto newest = readWholeFile(log);
    EXPECT_EQ(older.size(), kLimit);
    // Nothing lost between the two, nothing doubled, and no third file.
    EXPECT_TRUE(written.ends_with(older + newest));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(LogFile, AnEntryLargerThanTheLimitStillGetsWritten) {
    test_support::TempDir dir;
    const auto log = dir.path() / "service.log";
    const std::string large(3 * kLimit, 'x');
    ASSERT_TRUE(appendToLog(log, large, kLimit));
    ASSERT_TRUE(appendToLog(log, "next\n", kLimit));
    EXPECT_EQ(readWholeFile(olderLogFile(log)), large);
    EXPECT_EQ(readWholeFile(log), "next\n");
}

#ifndef _WIN32
// What others may plant at either name: the entry goes nowhere it was not meant for.
TEST(LogFile, NeverWritesThroughALinkOrIntoAFifo) {
    test_support::TempDir dir;
    const auto outside = dir.path() / "outside.txt";
    const auto log = dir.path() / "service.log";
    const auto reset = [&] {
        std::filesystem::remove(log);
        std::filesystem::remove(olderLogFile(log));
        writeWholeFile(outside, "keep");
    };

    reset();
    std::filesystem::create_symlink(outside, log);
    EXPECT_FALSE(appendToLog(log, entry(1), kLimit));
    EXPECT_EQ(readWholeFile(outside), "keep");

    reset();
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    EXPECT_FALSE(appendToLog(log, entry(1), kLimit));

    // A link at the older name is replaced by the log, not followed.
    reset();
    writeWholeFile(log, std::string(kLimit, 'o'));
    std::filesystem::create_symlink(outside, olderLogFile(log));
    ASSERT_TRUE(appendToLog(log, entry(2), kLimit));
    EXPECT_EQ(readWholeFile(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(olderLogFile(log)));
    EXPECT_EQ(readWholeFile(olderLogFile(log)), std::string(kLimit, 'o'));
    EXPECT_EQ(readWholeFile(log), entry(2));
}
#endif

} // namespace
} // namespace zuvo::platform

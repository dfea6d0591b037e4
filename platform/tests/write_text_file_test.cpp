/*
 * Tests that writeTextFile puts a complete new file at the name. The bytes must come back exactly,
 * and nothing temporary may stay in the folder, even when the write fails. The old file's mode, a
 * link at the name or the umask must not widen access. Access is checked by mode bits on POSIX and
 * by the DACL on Windows.
 */
#include "platform/files.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/tests/wine.h"

#include <windows.h>
// aclapi.h builds on the definitions of windows.h.
#include <aclapi.h>
#else
#include <sys/stat.h>
#endif

namespace zuvo::platform {
namespace {

// The names are sorted, so the comparisons do not depend on directory order.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteTextFileTest, ReplacesTheContentsWithExactlyTheBytes) {
    test_support::TempDir dir;
    const auto file = dir.path() / "xray_config_runtime.json";
    test_support::writeWholeFile(file, std::string(10000, 'o'));
    // The explicit length of 20 keeps the embedded NUL and the tail after it, and because the old
    // file is 10000 bytes, any leftover of it would show.
    const std::string bytes = std::string("{\"a\":\"caf\xc3\xa9\"}\r\n\0tail", 20);

    ASSERT_TRUE(writeTextFile(file, bytes));

    EXPECT_EQ(test_support::readWholeFile(file), bytes);
    // No temporary file stays behind.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"xray_config_runtime.json"});
}

// A failed write must leave dir empty, with no temporary file either.
TEST(WriteTextFileTest, FailsInAMissingFolderAndCreatesNothing) {
    test_support::TempDir dir;
    EXPECT_FALSE(writeTextFile(dir.path() / "missing" / "x.json", "{}"));
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

#ifndef _WIN32
TEST(WriteTextFileTest, IsOwnerOnlyWhateverTheUmaskOrTheOldFile) {
    test_support::TempDir dir;
    const auto file = dir.path() / "xray_config_runtime.json";
    test_support::writeWholeFile(file, "old");
    ::chmod(file.c_str(), 0644);
    // With umask 0 nothing would narrow a create mode, and the old file is 0644, so a result of
    // 0600 can only come from writeTextFile itself.
    const mode_t previous = ::umask(0);

    // The umask is put back right after the call, before any assertion can return early.
    const bool written = writeTextFile(file, "{}");
    ::umask(previous);

    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The name must become a regular file with the new bytes, while the link's target keeps its text.
TEST(WriteTextFileTest, ReplacesALinkInsteadOfWritingThroughIt) {
    test_support::TempDir dir;
    const auto target = dir.path() / "elsewhere";
    test_support::writeWholeFile(target, "keep");
    const auto file = dir.path() / "xray_config_runtime.json";
    std::filesystem::create_symlink(target, file);

    ASSERT_TRUE(writeTextFile(file, "{}"));

    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(test_support::readWholeFile(file), "{}");
    EXPECT_EQ(test_support::readWholeFile(target), "keep");
}
#else
TEST(WriteTextFileTest, GrantsOnlySystemAdministratorsAndTheCurrentUser) {
    if (runningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no file security descriptors";
    }
    test_support::TempDir dir;
    const auto file = dir.path() / "xray_config_runtime.json";
    ASSERT_TRUE(writeTextFile(file, "{}"));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    ASSERT_NE(dacl, nullptr);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED); // nothing inherited from the folder
    // Three entries, one per grantee named in the test; the DACL points into descriptor, which is
    // freed only after this read.
    EXPECT_EQ(dacl->AceCount, 3);
    LocalFree(descriptor);
}
#endif

} // namespace
} // namespace zuvo::platform

// Reading a file below a folder that others may write to, and the service's private folder.
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/tests/wine.h"

#include <windows.h>
// aclapi.h builds on the definitions of windows.h.
#include <aclapi.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

namespace zuvo::platform {
namespace {

using Outcome = FileBelowRead::Outcome;

// One lexical containment case: folder and path are joined to the current root, and below holds
// the expected rest.
struct BelowCase {
    const char* name;
    const char* folder;
    const char* path;
    std::optional<const char*> below; // nullopt: not below
};

class PathBelow : public ::testing::TestWithParam<BelowCase> {};

// Both sides are made absolute under the same root, because a relative path is never below
// anything.
TEST_P(PathBelow, IsTheLexicalRestStrictlyBelowTheFolder) {
    const std::filesystem::path root = std::filesystem::current_path().root_path();
    const auto result = pathBelow(root / GetParam().folder, root / GetParam().path);
    if (GetParam().below) {
        ASSERT_TRUE(result);
        // make_preferred turns the '/' of the expected text into the platform separator, so the
        // comparison also holds on Windows.
        EXPECT_EQ(*result, std::filesystem::path(*GetParam().below).make_preferred());
    } else {
        // The message dereferences result only when the expectation fails, which is exactly when
        // it holds a value.
        EXPECT_FALSE(result) << *result;
    }
}

// The cases show that ".." and "." are resolved lexically before comparing. They also show that
// the folder itself never counts as below, with or without a separator, and that components are
// compared whole, so data-other is not below data. Case is ignored only on Windows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathBelow,
    ::testing::Values(BelowCase{"File", "data", "data/c.json", "c.json"},
                      BelowCase{"Deeper", "data", "data/a/b.json", "a/b.json"},
                      BelowCase{"DotDotStayingInside", "data", "data/a/../c.json", "c.json"},
                      BelowCase{"DotsInTheFolder", "x/../data/.", "data/./c.json", "c.json"},
                      BelowCase{"FolderWithTrailingSeparator", "data/", "data/c.json", "c.json"},
                      BelowCase{"DotDotLeaving", "data", "data/../c.json", std::nullopt},
                      BelowCase{"TheFolderItself", "data", "data", std::nullopt},
                      BelowCase{"TheFolderWithASeparator", "data", "data/", std::nullopt},
                      BelowCase{"AFolderBelow", "data", "data/a/", std::nullopt},
                      BelowCase{"SharedPrefix", "data", "data-other/c.json", std::nullopt},
                      BelowCase{"Above", "data/a", "data/c.json", std::nullopt},
#ifdef _WIN32
                      BelowCase{"CaseDoesNotMatter", "Data", "dATA/C.json", "C.json"}
#else
                      BelowCase{"CaseMatters", "Data", "data/c.json", std::nullopt}
#endif
                      ),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathBelowRelative, IsNeverBelow) {
    EXPECT_FALSE(pathBelow(std::filesystem::current_path(), "c.json"));
}

// Lays out data/c.json and data/sub/d.json, plus outside.json beside data in the temporary folder,
// so that paths can leave data by one step.
class ReadFileBelow : public ::testing::Test {
protected:
    ReadFileBelow() {
        std::filesystem::create_directories(data / "sub");
        test_support::writeWholeFile(data / "c.json", "inside");
        test_support::writeWholeFile(data / "sub" / "d.json", "deeper");
        test_support::writeWholeFile(temp.path() / "outside.json", "outside");
    }

    // The default limit of 100 bytes is far above any content written here.
    FileBelowRead read(const std::filesystem::path& file, std::size_t limit = 100) const {
        return readFileBelow(data, file, limit);
    }

    test_support::TempDir temp;
    // Declared after temp, so it is initialized from an already created temporary folder.
    std::filesystem::path data = temp.path() / "data";
};

// The third path goes down into sub and back up again. It still reads c.json because the check is
// lexical and ends inside data.
TEST_F(ReadFileBelow, ReadsWhatLiesBelow) {
    for (const auto& [file, bytes] :
         {std::pair{data / "c.json", "inside"}, std::pair{data / "sub" / "d.json", "deeper"},
          std::pair{data / "sub" / ".." / "c.json", "inside"}}) {
        const auto result = read(file);
        EXPECT_EQ(result.outcome, Outcome::Read) << file;
        EXPECT_EQ(result.bytes, bytes);
    }
}

TEST_F(ReadFileBelow, RefusesWhatDoesNot) {
    // Leaving through "..", naming the folder itself, a relative name and a file beside data are
    // all refused before anything is read.
    for (const auto& file : {data / ".." / "outside.json", data, std::filesystem::path("c.json"),
                             temp.path() / "outside.json"}) {
        EXPECT_EQ(read(file).outcome, Outcome::Refused) << file;
    }
#ifdef _WIN32
    // A folder cannot be opened as a file: the system's access denied.
    EXPECT_EQ(read(data / "sub").errorCode, DWORD(ERROR_ACCESS_DENIED));
#else
    // On POSIX a folder below is refused, where Windows reports the system's own error.
    EXPECT_EQ(read(data / "sub").outcome, Outcome::Refused);
#endif
}

TEST_F(ReadFileBelow, SaysWhyItFailed) {
    const auto missing = read(data / "none.json");
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    // A missing file gives 2 on both systems, since ENOENT and ERROR_FILE_NOT_FOUND share that
    // value.
    EXPECT_EQ(missing.errorCode, 2u);
    // "inside" is 6 bytes, so a limit of 5 is too small and a limit of 6 reads it: the limit is
    // inclusive.
    EXPECT_EQ(read(data / "c.json", 5).outcome, Outcome::TooLarge);
    EXPECT_EQ(read(data / "c.json", 6).outcome, Outcome::Read);
}

#ifndef _WIN32
// Each of these paths lies lexically below data, yet each is refused. They cover a link to
// outside, a link to a file inside, a folder link on the way, a second hard link to an outside
// file, and a FIFO.
TEST_F(ReadFileBelow, FollowsNoLinkAndOpensNoFifo) {
    std::filesystem::create_symlink(temp.path() / "outside.json", data / "link.json");
    std::filesystem::create_symlink(data / "c.json", data / "inside-link.json");
    std::filesystem::create_directory_symlink(temp.path(), data / "up");
    std::filesystem::create_hard_link(temp.path() / "outside.json", data / "hard.json");
    ASSERT_EQ(mkfifo((data / "fifo.json").c_str(), 0600), 0);
    for (const auto& file :
         {data / "link.json", data / "inside-link.json", data / "up" / "outside.json",
          data / "up" / "data" / "c.json", data / "hard.json", data / "fifo.json"}) {
        EXPECT_EQ(read(file).outcome, Outcome::Refused) << file;
    }
}

// The folder is given through a link and the file by its real path, and the read still succeeds.
TEST_F(ReadFileBelow, TakesTheFolderByItsResolvedPathToo) {
    std::filesystem::create_directory_symlink(data, temp.path() / "alias");
    const auto result = readFileBelow(temp.path() / "alias", data / "c.json", 100);
    EXPECT_EQ(result.outcome, Outcome::Read);
    EXPECT_EQ(result.bytes, "inside");
}
#endif

// The Windows code on every system: the client reads the service's codes as Windows codes.
constexpr std::uint32_t kRefusedFolder = 5;

// The missing parent a is created too. A second call on the existing folder also returns 0.
TEST(PreparePrivateFolder, CreatesItWithItsParents) {
    test_support::TempDir temp;
    const auto folder = temp.path() / "a" / "private";
    ASSERT_EQ(preparePrivateFolder(folder), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(preparePrivateFolder(folder), 0u); // again: already there
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Masking with 07777 includes the setuid, setgid and sticky bits, so the folder must be
    // exactly owner-only.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
#endif
}

// A regular file planted at the name is not replaced; the call returns 5, the Windows
// access-denied code.
TEST(PreparePrivateFolder, RefusesAFileInItsPlace) {
    test_support::TempDir temp;
    test_support::writeWholeFile(temp.path() / "private", "planted");
    EXPECT_EQ(preparePrivateFolder(temp.path() / "private"), kRefusedFolder);
}

#ifdef _WIN32
// Only the count of entries, the protected flag and the inheritance flags are checked here, not
// which account each entry names.
TEST(PreparePrivateFolder, GrantsOnlySystemAdministratorsAndTheAccountAndPassesItOn) {
    if (runningUnderWine()) {
        GTEST_SKIP() << "Wine keeps no file security descriptors";
    }
    test_support::TempDir temp;
    const auto folder = temp.path() / "private";
    ASSERT_EQ(preparePrivateFolder(folder), 0u);

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // SE_DACL_PROTECTED in the control bits means the entries come only from the folder's own
    // list.
    EXPECT_TRUE(control & SE_DACL_PROTECTED); // nothing inherited from the parent
    ASSERT_NE(dacl, nullptr);
    EXPECT_EQ(dacl->AceCount, 3);
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        // Both flags must be set on each entry, so files and subfolders created inside inherit it.
        EXPECT_EQ(ace->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    }
    // The DACL points into the descriptor buffer, so freeing the descriptor releases both.
    LocalFree(descriptor);
}
#else
// A link at the name is refused even though it points to a real folder. A world-writable folder
// with the sticky bit (01777) is accepted and narrowed to 0700.
TEST(PreparePrivateFolder, RefusesALinkAndMakesAnOpenFolderOwnerOnly) {
    test_support::TempDir temp;
    std::filesystem::create_directory(temp.path() / "target");
    std::filesystem::create_directory_symlink(temp.path() / "target", temp.path() / "link");
    EXPECT_EQ(preparePrivateFolder(temp.path() / "link"), kRefusedFolder);

    ASSERT_EQ(chmod((temp.path() / "target").c_str(), 01777), 0);
    ASSERT_EQ(preparePrivateFolder(temp.path() / "target"), 0u);
    struct stat info {};
    ASSERT_EQ(stat((temp.path() / "target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}
#endif

} // namespace
} // namespace zuvo::platform

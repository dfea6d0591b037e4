// Both ways the POSIX back end opens a file below a folder without following links.
#include "platform/posix/open_below.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::platform::posix {
namespace {

// One path to open below data, with the errno that openBelow must leave when it refuses; 0 means
// the open must succeed.
struct OpenCase {
    const char* name;
    const char* below;
    int error; // 0: opens
};

class OpenBelow : public ::testing::TestWithParam<std::tuple<Resolution, OpenCase>> {
protected:
    // Builds data with a file, a subfolder, a link to each and a FIFO, and puts outside.json one
    // level above data so that ../ has a real target.
    OpenBelow() {
        std::filesystem::create_directories(data / "sub");
        test_support::writeWholeFile(data / "c.json", "{}");
        test_support::writeWholeFile(data / "sub" / "d.json", "{}");
        test_support::writeWholeFile(temp.path() / "outside.json", "{}");
        std::filesystem::create_symlink(data / "c.json", data / "link.json");
        std::filesystem::create_directory_symlink(data / "sub", data / "sublink");
        // The FifoWithoutWaiting case expects this open to return even though no writer ever opens
        // the other end.
        mkfifo((data / "fifo").c_str(), 0600);
        // Every case is resolved relative to this descriptor of data.
        folderFd = open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~OpenBelow() override { close(folderFd); }

    test_support::TempDir temp;
    std::filesystem::path data = temp.path() / "data";
    int folderFd = -1;
};

TEST_P(OpenBelow, FollowsNoLinkAndStaysInside) {
    const auto [resolution, c] = GetParam();
    errno = 0;
    const int fd = openBelow(folderFd, c.below, resolution);
    // A kernel without openat2 reports ENOSYS, so that run is skipped rather than failed.
    if (fd < 0 && errno == ENOSYS) {
        GTEST_SKIP() << "this kernel has no openat2";
    }
    if (c.error == 0) {
        EXPECT_GE(fd, 0) << std::strerror(errno);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
    if (fd >= 0) {
        close(fd);
    }
}

// Both resolutions meet all eight cases, 2 × 8 = 16 tests: a link at the end or on the way must
// give ELOOP, and a path leaving data, through .. or by being absolute, must give EXDEV.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenBelow,
    ::testing::Combine(::testing::Values(Resolution::Kernel, Resolution::ComponentWalk),
                       ::testing::Values(OpenCase{"File", "c.json", 0},
                                         OpenCase{"Deeper", "sub/d.json", 0},
                                         OpenCase{"FifoWithoutWaiting", "fifo", 0},
                                         OpenCase{"Missing", "none.json", ENOENT},
                                         OpenCase{"LinkAtTheEnd", "link.json", ELOOP},
                                         OpenCase{"LinkOnTheWay", "sublink/d.json", ELOOP},
                                         OpenCase{"Leaving", "../outside.json", EXDEV},
                                         OpenCase{"Absolute", "/etc/hostname", EXDEV})),
    [](const auto& info) {
        // Names come out as KernelFile or WalkLinkOnTheWay.
        return std::string(std::get<0>(info.param) == Resolution::Kernel ? "Kernel" : "Walk") +
               std::get<1>(info.param).name;
    });

} // namespace
} // namespace zuvo::platform::posix

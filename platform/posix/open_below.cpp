/*
 * Opens a file below an open folder without following symbolic links, either through the kernel's
 * openat2 resolver or by opening each name in turn with openat and O_NOFOLLOW. openBelow refuses
 * absolute paths up front, tries the kernel unless the walk is asked for, and falls back to the
 * walk only under Best when the kernel answers ENOSYS.
 */
#include "platform/posix/open_below.h"

#include "platform/posix/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/openat2.h>
#endif

namespace zuvo::platform::posix {

namespace {

// O_NONBLOCK keeps a FIFO from waiting for a writer, and O_NOFOLLOW makes a link at the last name
// fail.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// -1 with errno ENOSYS when the kernel has no openat2 (or a sandbox hides it).
int openWithKernel(int folderFd, const std::filesystem::path& below) {
#if defined(__linux__) && defined(SYS_openat2)
    open_how how{};
    how.flags = kFileFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, folderFd, below.c_str(), &how, sizeof how);
    if (fd < 0 && errno == EPERM) {
        // Turning EPERM into ENOSYS lets Best fall back to the walk instead of failing.
        errno = ENOSYS; // seccomp filters that predate openat2 answer EPERM
    }
    return static_cast<int>(fd);
#else
    (void)folderFd;
    (void)below;
    errno = ENOSYS;
    return -1;
#endif
}

// Opens one name below `dirFd` without following it; a link reads as ELOOP, whichever error
// the flags would give first.
int openName(int dirFd, const std::filesystem::path& name, int flags) {
    const int fd = openat(dirFd, name.c_str(), flags);
    if (fd < 0 && errno != ELOOP) {
        // errno is saved first, since fstatat may overwrite it when the name is not a link.
        const int error = errno;
        struct stat info {};
        errno =
            fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)
                ? ELOOP
                : error;
    }
    return fd;
}

bool isPlainName(const std::filesystem::path& name) {
    return !name.empty() && name != ".." && name != "." && name != "/";
}

int openByWalk(int folderFd, const std::filesystem::path& below) {
    // Every name must be plain and a file name must end the path: "a/../b" or "a/b/" gives EXDEV.
    if (!below.has_filename() || !std::all_of(below.begin(), below.end(),
                                              [](const auto& name) { return isPlainName(name); })) {
        errno = EXDEV;
        return -1;
    }
    // A duplicate, so that replacing dir in the loop never closes the caller's folderFd.
    FileDescriptor dir(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    for (const auto& name : below.parent_path()) {
        // A folder that failed to open ends the walk with the error of that open still in errno.
        if (!dir) {
            return -1;
        }
        dir = FileDescriptor(
            openName(dir.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return dir ? openName(dir.get(), below.filename(), kFileFlags) : -1;
}

} // namespace

int openBelow(int folderFd, const std::filesystem::path& below, Resolution resolution) {
    if (below.is_absolute()) {
        errno = EXDEV;
        return -1;
    }
    if (resolution != Resolution::ComponentWalk) {
        const int fd = openWithKernel(folderFd, below);
        if (fd >= 0 || errno != ENOSYS || resolution == Resolution::Kernel) {
            return fd;
        }
    }
    return openByWalk(folderFd, below);
}

} // namespace zuvo::platform::posix

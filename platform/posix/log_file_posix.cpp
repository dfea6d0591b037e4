#include "platform/log_file.h"
#include "platform/posix/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::platform {

namespace {

using posix::FileDescriptor;

// O_NONBLOCK: a FIFO planted at the name must not hang the writer (it is refused below).
FileDescriptor openLog(const std::filesystem::path& file, struct stat& info) {
    FileDescriptor fd(open(
        file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0640));
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileDescriptor();
    }
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Moves the file that `fd` has open to the older name, unless another writer has done so
// already; a file that cannot be moved is emptied instead, so it stays bounded either way.
void rotate(const std::filesystem::path& file, int fd, const struct stat& opened) {
    struct stat current {};
    if (lstat(file.c_str(), &current) != 0 || current.st_dev != opened.st_dev ||
        current.st_ino != opened.st_ino) {
        return;
    }
    // rename replaces a link at the older name, never the file it points to.
    if (rename(file.c_str(), olderLogFile(file).c_str()) != 0) {
        [[maybe_unused]] const int emptied = ftruncate(fd, 0);
    }
}

} // namespace

bool appendToLog(const std::filesystem::path& file, std::string_view entry,
                 std::uintmax_t sizeLimit) {
    struct stat info {};
    auto fd = openLog(file, info);
    if (!fd) {
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > 0 && size + entry.size() > sizeLimit) {
        rotate(file, fd.get(), info);
        fd = openLog(file, info);
        if (!fd) {
            return false;
        }
    }
    return writeAll(fd.get(), entry);
}

} // namespace zuvo::platform

/*
 * POSIX back end of the file helpers. The readers open their target with O_NOFOLLOW or through
 * openBelow and then inspect the open descriptor with fstat, so the file checked is the file read
 * even if the path changes meanwhile. Access failures are mapped to the Windows access-denied code
 * the client expects; other errors pass on as errno values. readFileBelow confines the path
 * lexically to the folder before opening it relative to the folder's descriptor, and writeTextFile
 * fills a private temporary file that it then renames into place.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/open_below.h"
#include "platform/posix/service_read_access.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::platform {

namespace {

using posix::FileDescriptor;

// Windows' access-denied code: the service hands these codes to the client, which reads them
// as Windows codes on every system (13, EACCES, would read as "invalid data" there).
constexpr std::uint32_t kAccessDenied = 5;

// EACCES and EPERM both become 5, and any other errno passes through as its own number; it reads
// errno, so it must come right after the failing call.
std::uint32_t lastError() {
    return errno == EACCES || errno == EPERM ? kAccessDenied : static_cast<std::uint32_t>(errno);
}

// Reads from the current offset to the end, or up to `limit` bytes; nullopt on a read error.
std::optional<std::string> readUpTo(int fd, std::size_t limit) {
    // Stops once at least `limit` bytes are gathered, so the result may pass `limit` by up to one
    // 16384-byte buffer; EINTR retries the read.
    std::string bytes;
    char buffer[16384];
    while (bytes.size() < limit) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    // O_APPEND puts each write at the current end even with other writers, O_NONBLOCK keeps a FIFO
    // at the path from blocking the open, and 0640, less the umask, applies only to a newly
    // created file.
    const int fd = open(file.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0640);
    if (fd < 0) {
        return false;
    }
    // A single write: a short write counts as failure and is not resumed.
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    close(fd);
    return written == static_cast<ssize_t>(bytes.size());
}

std::optional<std::uint64_t> regularFileSize(const std::filesystem::path& file) {
    const FileDescriptor fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint32_t prepareDataFolder(const std::filesystem::path&) {
    return 0;
}

std::string readRegularFileTail(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO planted at the path must not hang the reader.
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // Only the tail is read: a 10000-byte file with maxBytes 4096 is read from offset 5904.
        const std::size_t start = size > maxBytes ? size - maxBytes : 0;
        bytes.resize(size - start);
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = pread(fd, bytes.data() + filled, bytes.size() - filled,
                                      static_cast<off_t>(start + filled));
            if (got <= 0) {
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
    }
    close(fd);
    return bytes;
}

FileBelowRead readFileBelow(const std::filesystem::path& folder, const std::filesystem::path& file,
                            std::size_t maxBytes) {
    // The path is tried against the folder as named, then against its resolved path, so a file
    // given by either spelling is admitted.
    auto below = pathBelow(folder, file);
    if (!below) {
        if (const auto resolved = resolvedPath(folder)) {
            below = pathBelow(*resolved, file);
        }
    }
    if (!below) {
        return FileBelowRead::refused();
    }
    const FileDescriptor folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) {
        return FileBelowRead::failed(lastError());
    }
    const FileDescriptor fd(posix::openBelow(folderFd.get(), *below));
    if (!fd) {
        // openBelow's ELOOP and EXDEV are reported as refused; any other error as failed.
        if (errno == ELOOP || errno == EXDEV) {
            return FileBelowRead::refused();
        }
        return FileBelowRead::failed(lastError());
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        return FileBelowRead::failed(lastError());
    }
    if (!S_ISREG(info.st_mode) || info.st_nlink > 1) {
        return FileBelowRead::refused();
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return FileBelowRead::tooLarge();
    }
    fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // The file may grow between the size check and the read.
    auto bytes = readUpTo(fd.get(), maxBytes + 1);
    if (!bytes) {
        return FileBelowRead::failed(lastError());
    }
    // Asking for maxBytes + 1 bytes lets growth past the limit show up as too large instead of
    // being cut short.
    if (bytes->size() > maxBytes) {
        return FileBelowRead::tooLarge();
    }
    return FileBelowRead::read(std::move(*bytes));
}

std::uint32_t preparePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    // EEXIST is let through: whatever already stands at the path is checked below.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return lastError();
    }
    const FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        // A link or a file in the folder's place.
        return errno == ENOTDIR || errno == ELOOP ? kAccessDenied : lastError();
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        return lastError();
    }
    // Only a folder the effective user owns is accepted, whatever its mode.
    if (info.st_uid != geteuid()) {
        return kAccessDenied;
    }
    // The mode, setuid, setgid and sticky bits included, is forced to exactly 0700 through the
    // descriptor, so a path swapped meanwhile cannot redirect the change.
    if ((info.st_mode & 07777) != 0700 && fchmod(fd.get(), 0700) != 0) {
        return lastError();
    }
    return 0;
}

bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::uint32_t* errorCode) {
    auto fail = [errorCode](int error) {
        if (errorCode != nullptr) {
            *errorCode = static_cast<std::uint32_t>(error);
        }
        return false;
    };
    // The temporary sits beside the target so the rename stays on one file system; mkostemp
    // replaces the six X's with a unique suffix.
    std::string temporary = path.native() + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, whatever the umask.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(errno);
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (ok) {
        posix::grantFolderOwnerRead(fd, path.parent_path());
    }
    // fsync comes before the rename so the new name never points at contents not yet on disk.
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is kept from the first failure, before close or unlink can change it; a failing close
    // only counts when all else succeeded.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // rename replaces a link at the path itself, never the file it points to.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(error);
    }
    return true;
}

} // namespace zuvo::platform

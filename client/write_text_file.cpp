/*
 * Writes a whole text with owner-only access, one implementation per platform. Both create a new,
 * uniquely named temporary file beside the target, write every byte in a loop that tolerates
 * partial writes, flush the file to disk, close it and rename it over the target. Any failing step
 * deletes the temporary file and returns false. Windows takes the access from a protected DACL
 * built from the current user's SID; other systems use mode 0600.
 */
#include "client/write_text_file.h"

#include <string>

#ifdef _WIN32
#include <algorithm>
#include <atomic>
#include <memory>
// sddl.h builds on the definitions of windows.h.
#include <windows.h>
// (keep after windows.h)
#include <sddl.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zuvo::client {

#ifdef _WIN32
namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::wstring currentUserSid() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return {};
    }
    UniqueHandle token(rawToken);
    DWORD size = 0;
    // The first call passes no buffer and only learns the needed size. Any failure here or below
    // returns an empty SID, which makes writeTextFile return false.
    GetTokenInformation(rawToken, TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!GetTokenInformation(rawToken, TokenUser, buffer.get(), size, &size)) {
        return {};
    }
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
        return {};
    }
    std::unique_ptr<wchar_t, LocalFreeDeleter> owned(text);
    // The returned wstring is built from the text before owned releases it with LocalFree.
    return owned.get();
}

// Protected DACL: full access for LocalSystem, the Administrators and the current user,
// nothing inherited from the folder.
std::unique_ptr<void, LocalFreeDeleter> ownerOnlyDescriptor() {
    const std::wstring user = currentUserSid();
    if (user.empty()) {
        return nullptr;
    }
    const std::wstring sddl = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;" + user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return nullptr;
    }
    return std::unique_ptr<void, LocalFreeDeleter>(descriptor);
}

bool writeAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // WriteFile takes a DWORD count, so each call is capped at 2^30 bytes; a 3 GiB text goes
        // out in at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

} // namespace

bool writeTextFile(const std::filesystem::path& path, std::string_view text) {
    auto descriptor = ownerOnlyDescriptor();
    if (!descriptor) {
        return false; // never fall back to a file that everyone may read
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};

    // The process id plus this counter, shared atomically by all calls, names the temporary file,
    // for example cfg.json.tmp-1234-7. A leftover name gives ERROR_FILE_EXISTS and the next number
    // is tried, up to 16 times.
    static std::atomic<unsigned> counter{0};
    std::wstring temporary;
    UniqueHandle file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = path.native() + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++);
        HANDLE raw = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (raw != INVALID_HANDLE_VALUE) {
            file.reset(raw);
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (!file) {
        return false;
    }
    const bool written = writeAll(file.get(), text) && FlushFileBuffers(file.get());
    // The handle, opened with no sharing, is closed before the rename, which opens the file again.
    file.reset();
    // A rename keeps the temporary file's own DACL, whoever owned the file it replaces.
    if (!written || !MoveFileExW(temporary.c_str(), path.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

#else

namespace {

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // An interrupted write is retried; a short write only shortens text and the loop goes
            // on.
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

bool writeTextFile(const std::filesystem::path& path, std::string_view text) {
    // mkostemp overwrites the six X's in place, so temporary then holds the real name that is
    // renamed or unlinked.
    std::string temporary = path.native() + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, whatever the umask.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and a failing close also fails the whole write.
    ok = ::close(fd) == 0 && ok;
    // rename replaces a link at the path itself, never the file it points to.
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

#endif

} // namespace zuvo::client

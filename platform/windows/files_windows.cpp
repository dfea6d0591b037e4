/*
 * Windows file operations that refuse to follow links planted in place of the expected file. Each
 * open wraps its handle with adopt and uses FILE_FLAG_OPEN_REPARSE_POINT, so a link in the last
 * position is opened itself. The code then checks the handle's own attributes, link count and type
 * before any read or write. readFileBelow also requires the final path of the open handle to lie
 * below the folder resolved by resolvedPath. The folder helpers either create a folder with a
 * prepared descriptor or take over an existing real folder, and writeTextFile writes through an
 * owner-only temporary file that is renamed over the target.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/windows/final_path.h"
#include "platform/windows/owner_only_security.h"

#include <windows.h>
// aclapi.h builds on the definitions of windows.h.
#include <aclapi.h>
#include <algorithm>
#include <atomic>
#include <optional>

namespace zuvo::platform {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// unique_ptr never runs its deleter on null, and this turns INVALID_HANDLE_VALUE into null, so
// `!handle` is the single failure test after each CreateFileW.
UniqueHandle adopt(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool writeAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // Chunks are capped at 1 << 30 bytes to fit WriteFile's DWORD length; removing only
        // `written` bytes handles partial writes, and zero written counts as failure so the loop
        // cannot spin.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// Reads from the current position to the end, or up to `limit` bytes; nullopt on an error.
std::optional<std::string> readUpTo(HANDLE file, std::size_t limit) {
    std::string bytes;
    char buffer[16384];
    // The limit is checked only between reads, so the result can exceed it by up to 16383 bytes;
    // callers trim it or compare it against the limit.
    while (bytes.size() < limit) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

bool isLinkOrFolder(const BY_HANDLE_FILE_INFORMATION& info) {
    // The reparse-point attribute marks symbolic links and junctions that were opened themselves.
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

} // namespace

// OPEN_ALWAYS creates the file when absent. More than one hard link is refused because the same
// data would be reached under another name, and a non-disk type rules out devices and pipes.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    const auto handle = adopt(CreateFileW(
        file.c_str(), FILE_APPEND_DATA | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !GetFileInformationByHandle(handle.get(), &info) || isLinkOrFolder(info) ||
        info.nNumberOfLinks > 1 || GetFileType(handle.get()) != FILE_TYPE_DISK) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // The owner SID points into the returned descriptor, so its wrapper is made before the owner
    // check that reads it.
    const windows::SecurityDescriptor ownerDescriptor(descriptor);
    if (!windows::isOwnerOnlyAccount(owner)) {
        return false; // planted by a user beforehand, to read or fill it
    }
    // With FILE_APPEND_DATA and no FILE_WRITE_DATA, every write lands at the end of the file even
    // while others share it.
    DWORD written = 0;
    return WriteFile(handle.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Unlike the readers, this does not check the link count or file type; it refuses only links and
// folders.
std::optional<std::uint64_t> regularFileSize(const std::filesystem::path& file) {
    const auto handle = adopt(CreateFileW(
        file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !GetFileInformationByHandle(handle.get(), &info) || isLinkOrFolder(info)) {
        return std::nullopt;
    }
    // High 1 and low 0x10 give 0x100000010 bytes.
    return (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::string readRegularFileTail(const std::filesystem::path& file, std::size_t maxBytes) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself, which is then refused.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string bytes;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // An empty file and any failed check both give an empty string, the same result as a failed
    // open.
    if (GetFileInformationByHandle(handle, &info) && !isLinkOrFolder(info) &&
        GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
        const auto total = static_cast<std::size_t>(size.QuadPart);
        // With total 1000 and maxBytes 300, start is 700 and the last 300 bytes are read; with
        // total 200, the whole file is read.
        const std::size_t start = total > maxBytes ? total - maxBytes : 0;
        LARGE_INTEGER offset{};
        offset.QuadPart = static_cast<LONGLONG>(start);
        if (SetFilePointerEx(handle, offset, nullptr, FILE_BEGIN)) {
            bytes = readUpTo(handle, total - start).value_or(std::string());
            // The file may have grown since its size was read, and readUpTo can overshoot, so the
            // result is cut back to the tail that was measured.
            bytes.resize(std::min(bytes.size(), total - start));
        }
    }
    CloseHandle(handle);
    return bytes;
}

FileBelowRead readFileBelow(const std::filesystem::path& folder, const std::filesystem::path& file,
                            std::size_t maxBytes) {
    // The relative part is tried against the folder as given and then against its resolved form;
    // both it and the resolved folder must exist.
    const auto resolvedFolder = resolvedPath(folder);
    auto below = pathBelow(folder, file);
    if (!below && resolvedFolder) {
        below = pathBelow(*resolvedFolder, file);
    }
    if (!below || !resolvedFolder) {
        return FileBelowRead::refused();
    }
    // A link or junction as the last name is opened itself and refused; one further up is
    // followed by the system, and the final path of the open file shows where it led.
    // Sharing deletion lets the client rename a new file over this one meanwhile.
    const auto handle =
        adopt(CreateFileW((folder / *below).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        return FileBelowRead::failed(GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) {
        return FileBelowRead::failed(GetLastError());
    }
    // The final path is compared with the resolved folder, so a link higher up the path that leads
    // outside the folder is refused.
    const auto final = windows::finalPathOf(handle.get());
    if (isLinkOrFolder(info) || info.nNumberOfLinks > 1 ||
        GetFileType(handle.get()) != FILE_TYPE_DISK || !final ||
        !pathBelow(*resolvedFolder, std::filesystem::path(*final))) {
        return FileBelowRead::refused();
    }
    // The recorded size lets a large file be refused before any of it is read.
    const auto size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        return FileBelowRead::tooLarge();
    }
    // The file may grow between the size check and the read.
    auto bytes = readUpTo(handle.get(), maxBytes + 1);
    if (!bytes) {
        return FileBelowRead::failed(GetLastError());
    }
    if (bytes->size() > maxBytes) {
        return FileBelowRead::tooLarge();
    }
    return FileBelowRead::read(std::move(*bytes));
}

std::uint32_t prepareDataFolder(const std::filesystem::path& folder) {
    // Returns a Windows error code, ERROR_SUCCESS on success. Errors from create_directories are
    // ignored because CreateDirectoryW then fails and reports them.
    const auto descriptor = windows::sharedDataDescriptor();
    if (!descriptor) {
        return ERROR_ACCESS_DENIED;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    // A newly made folder gets the shared descriptor at creation, so nothing further is applied to
    // it.
    if (CreateDirectoryW(folder.c_str(), &attributes)) {
        return ERROR_SUCCESS;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return GetLastError();
    }
    // Made before the service by someone else (an earlier client, or a user who got there
    // first): a real folder is taken over, owner and DACL, nothing else is used.
    const auto handle = adopt(
        CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        return GetLastError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) {
        return GetLastError();
    }
    // A link or junction in place of the folder, or a file of that name, is refused before
    // anything is changed.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    // The owner and DACL come from the shared descriptor; PROTECTED stops the folder from
    // inheriting entries from its parent.
    GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
    GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted);
    return SetSecurityInfo(handle.get(), SE_FILE_OBJECT,
                           OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                               PROTECTED_DACL_SECURITY_INFORMATION,
                           owner, nullptr, dacl, nullptr);
}

// Unlike prepareDataFolder, this never changes the owner. The existing owner must pass
// isOwnerOnlyAccount, and then only the DACL is replaced, whether the folder was just made or
// already there.
std::uint32_t preparePrivateFolder(const std::filesystem::path& folder) {
    const auto descriptor = windows::ownerOnlyDescriptor(windows::Inheritance::FilesAndFolders);
    if (!descriptor) {
        return ERROR_ACCESS_DENIED;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    if (!CreateDirectoryW(folder.c_str(), &attributes) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return GetLastError();
    }
    // The folder may have been there before: make sure it is a real folder whose owner could
    // not have let anyone else in, then give it the owner-only DACL.
    const auto handle = adopt(
        CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        return GetLastError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) {
        return GetLastError();
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR current = nullptr;
    const DWORD read = GetSecurityInfo(handle.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                       &owner, nullptr, nullptr, nullptr, &current);
    if (read != ERROR_SUCCESS) {
        return read;
    }
    const windows::SecurityDescriptor currentOwned(current);
    if (!windows::isOwnerOnlyAccount(owner)) {
        return ERROR_ACCESS_DENIED;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
    return SetSecurityInfo(handle.get(), SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, dacl, nullptr);
}

bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::uint32_t* errorCode) {
    // Records the code when the caller asked for one, and always yields false.
    auto fail = [errorCode](DWORD error) {
        if (errorCode != nullptr) {
            *errorCode = error;
        }
        return false;
    };
    const auto descriptor = windows::ownerOnlyDescriptor(windows::Inheritance::None);
    if (!descriptor) {
        return fail(ERROR_ACCESS_DENIED); // never fall back to a file that everyone may read
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};

    static std::atomic<unsigned> counter{0};
    std::wstring temporary;
    UniqueHandle file;
    // Names take the form path + ".tmp-" + process id + "-" + counter, for example
    // "notes.txt.tmp-4242-7". CREATE_NEW fails on a taken name, which moves to the next counter
    // for up to 16 tries; any other error ends the write.
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = path.native() + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++);
        file = adopt(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS) {
            return fail(GetLastError());
        }
    }
    if (!file) {
        return fail(ERROR_FILE_EXISTS);
    }
    // The data is flushed to disk before the rename makes it visible under the target name.
    const bool written = writeAll(file.get(), text) && FlushFileBuffers(file.get());
    DWORD error = written ? ERROR_SUCCESS : GetLastError();
    // The handle, opened with no sharing, is closed before MoveFileExW renames the file.
    file.reset();
    // A rename keeps the temporary file's own DACL, whoever owned the file it replaces.
    if (written && !MoveFileExW(temporary.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        // The temporary file is removed after a failed write or rename, and the first error is the
        // one reported.
        DeleteFileW(temporary.c_str());
        return fail(error);
    }
    return true;
}

} // namespace zuvo::platform

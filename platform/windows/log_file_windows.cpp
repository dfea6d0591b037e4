#include "platform/log_file.h"

#include <windows.h>
#include <algorithm>
#include <memory>

namespace zuvo::platform {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself, which is then refused.
// Others may read, write, move or delete the log while it is open.
UniqueHandle openLog(const std::filesystem::path& file, DWORD access, DWORD disposition,
                     LARGE_INTEGER& size) {
    HANDLE handle =
        CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    UniqueHandle owned(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        return nullptr;
    }
    return owned;
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Moves the log to the older name (a link there is replaced, not followed); a log that
// cannot be moved is emptied instead, so it stays bounded either way.
void rotate(const std::filesystem::path& file) {
    if (MoveFileExW(file.c_str(), olderLogFile(file).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return;
    }
    LARGE_INTEGER size{};
    if (auto handle = openLog(file, GENERIC_WRITE, OPEN_EXISTING, size)) {
        SetEndOfFile(handle.get());
    }
}

} // namespace

bool appendToLog(const std::filesystem::path& file, std::string_view entry,
                 std::uintmax_t sizeLimit) {
    LARGE_INTEGER size{};
    auto handle = openLog(file, FILE_APPEND_DATA, OPEN_ALWAYS, size);
    if (!handle) {
        return false;
    }
    const auto current = static_cast<std::uintmax_t>(size.QuadPart);
    if (current > 0 && current + entry.size() > sizeLimit) {
        handle.reset();
        rotate(file);
        handle = openLog(file, FILE_APPEND_DATA, OPEN_ALWAYS, size);
        if (!handle) {
            return false;
        }
    }
    return writeAll(handle.get(), entry);
}

} // namespace zuvo::platform

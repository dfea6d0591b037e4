#include "platform/files.h"

#include <windows.h>

namespace zuvo::platform {

bool appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    return ok && written == bytes.size();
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
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
        GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
        const auto total = static_cast<std::size_t>(size.QuadPart);
        const std::size_t start = total > maxBytes ? total - maxBytes : 0;
        LARGE_INTEGER offset{};
        offset.QuadPart = static_cast<LONGLONG>(start);
        if (SetFilePointerEx(handle, offset, nullptr, FILE_BEGIN)) {
            bytes.resize(total - start);
            std::size_t filled = 0;
            while (filled < bytes.size()) {
                DWORD got = 0;
                if (!ReadFile(handle, bytes.data() + filled, DWORD(bytes.size() - filled), &got,
                              nullptr) ||
                    got == 0) {
                    break;
                }
                filled += got;
            }
            bytes.resize(filled);
        }
    }
    CloseHandle(handle);
    return bytes;
}

} // namespace zuvo::platform

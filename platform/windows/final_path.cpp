/*
 * Finds where an open handle or an existing path leads on disk, in drive or UNC form, and compares
 * path text the way the file system compares names.
 */
#include "platform/windows/final_path.h"

#include <vector>

namespace zuvo::platform::windows {

std::optional<std::wstring> finalPathOf(HANDLE handle) {
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        // The call returns the length without the terminator when the path fits, or the size it
        // needs when it does not, so the buffer is grown and the call retried.
        if (length < buffer.size()) {
            break;
        }
        buffer.resize(length + 1);
    }
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring text(buffer.data(), length);
    // For example, "\\?\UNC\srv\share" becomes "\\srv\share" by dropping the first eight
    // characters.
    if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        text = L"\\\\" + text.substr(8);
    } else if (text.rfind(L"\\\\?\\", 0) == 0) {
        text = text.substr(4);
    }
    return text;
}

std::optional<std::wstring> finalPathOfExisting(const std::wstring& path) {
    HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    auto final = finalPathOf(handle);
    CloseHandle(handle);
    return final;
}

bool samePathText(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

} // namespace zuvo::platform::windows

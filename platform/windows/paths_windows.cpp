/*
 * Windows versions of the platform path helpers, converting between UTF-16 and UTF-8. resolvedPath
 * finds the longest ancestor that exists, takes its final path through finalPathOfExisting, and
 * appends the rest unchanged.
 */
#include "platform/paths.h"
#include "platform/utf.h"
#include "platform/windows/final_path.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <system_error>
#include <vector>

namespace zuvo::platform {

std::optional<std::string> environmentValue(const char* name) {
    const std::u16string wideName = utf8ToUtf16(name);
    const auto* key = reinterpret_cast<const wchar_t*>(wideName.c_str());
    const DWORD size = GetEnvironmentVariableW(key, nullptr, 0);
    // The size includes the terminating NUL, so 1 means an empty value and 0 means unset; both
    // count as absent.
    if (size <= 1) {
        return std::nullopt;
    }
    std::u16string value(size, u'\0');
    const DWORD length =
        GetEnvironmentVariableW(key, reinterpret_cast<wchar_t*>(value.data()), size);
    // A length of size or more means the variable grew between the two calls, and that case
    // returns nothing instead of retrying.
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return utf16ToUtf8(value);
}

std::string modulePath() {
    // Paths may exceed MAX_PATH; grow until the whole name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A result equal to the buffer size means the name was cut short, so the buffer doubles,
        // for example from 260 to 520.
        if (length < buffer.size()) {
            return utf16ToUtf8(
                std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path machineDataFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &folder))) {
        result = folder;
    }
    // Runs whether or not the call succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(folder);
    // Only when the shell cannot say: the system's own default.
    return result.empty() ? std::filesystem::path(L"C:\\ProgramData") : result;
}

std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path) {
    std::error_code error;
    // Windows resolves ".." by the name, before the file system sees the path.
    const auto absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error) {
        return std::nullopt;
    }
    std::filesystem::path existing = absolute;
    std::filesystem::path rest;
    // For C:\a\b\c where only C:\a exists, rest becomes b\c, and it is joined to the final path of
    // C:\a.
    while (!std::filesystem::exists(existing, error)) {
        if (!existing.has_relative_path()) {
            return absolute; // nothing of it exists
        }
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        existing = existing.parent_path();
    }
    const auto final = windows::finalPathOfExisting(existing.wstring());
    if (!final) {
        return std::nullopt;
    }
    return rest.empty() ? std::filesystem::path(*final) : std::filesystem::path(*final) / rest;
}

} // namespace zuvo::platform

#include "platform/command_line.h"
#include "platform/start_at_login.h"
#include "platform/utf.h"

#include <windows.h>

namespace zuvo::platform {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where Task Manager and the Settings app record that the user turned an entry off, without
// removing it: the value's first byte is odd then.
constexpr const wchar_t* kApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

std::wstring wide(std::string_view text) {
    const auto units = utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

// Removes a value of a key below HKEY_CURRENT_USER; 0 also when key or value is missing.
std::uint32_t deleteValue(const wchar_t* keyName, const std::wstring& name) {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_SET_VALUE, &key);
    if (status == ERROR_SUCCESS) {
        status = RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
    }
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND
               ? 0
               : static_cast<std::uint32_t>(status);
}

} // namespace

std::uint32_t StartAtLogin::enable() const {
    if (program_.name.empty()) {
        return ERROR_INVALID_DATA;
    }
    std::vector<std::u16string> arguments;
    for (const std::string& argument : program_.arguments) {
        arguments.push_back(utf8ToUtf16(argument));
    }
    // The path in quotes: unquoted, a path with spaces is taken for a shorter one first.
    const std::u16string command =
        buildWindowsCommandLine(utf8ToUtf16(program_.executable), arguments);
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return static_cast<std::uint32_t>(status);
    }
    status = RegSetValueExW(key, wide(program_.name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return static_cast<std::uint32_t>(status);
    }
    // Turning it on here overrules an earlier "off" in the system's own list.
    return deleteValue(kApprovedKey, wide(program_.name));
}

std::uint32_t StartAtLogin::disable() const {
    const std::wstring name = wide(program_.name);
    const auto code = deleteValue(kRunKey, name);
    deleteValue(kApprovedKey, name);
    return code;
}

bool StartAtLogin::isEnabled() const {
    const std::wstring name = wide(program_.name);
    DWORD type = 0;
    DWORD size = 0;
    // Only whether it is there: its size is asked, its text is not read.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, nullptr,
                     &size) != ERROR_SUCCESS ||
        size <= sizeof(wchar_t)) {
        return false;
    }
    BYTE approval[64] = {};
    DWORD approvalSize = sizeof approval;
    if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str(), RRF_RT_REG_BINARY, nullptr,
                     approval, &approvalSize) == ERROR_SUCCESS &&
        approvalSize > 0 && (approval[0] & 1) != 0) {
        return false;
    }
    return true;
}

} // namespace zuvo::platform

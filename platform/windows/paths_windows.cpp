#include "platform/paths.h"
#include "platform/utf.h"

#include <windows.h>
#include <vector>

namespace zuvo::platform {

std::optional<std::string> environmentValue(const char* name) {
    const std::u16string wideName = utf8ToUtf16(name);
    const auto* key = reinterpret_cast<const wchar_t*>(wideName.c_str());
    const DWORD size = GetEnvironmentVariableW(key, nullptr, 0);
    if (size <= 1) {
        return std::nullopt;
    }
    std::u16string value(size, u'\0');
    const DWORD length =
        GetEnvironmentVariableW(key, reinterpret_cast<wchar_t*>(value.data()), size);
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
        if (length < buffer.size()) {
            return utf16ToUtf8(
                std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace zuvo::platform

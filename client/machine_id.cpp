#include "client/machine_id.h"

#ifdef _WIN32
#include <windows.h>
#include <cstring>
#else
#include "platform/paths.h"

#include <fstream>
#endif

namespace zuvo::client {
namespace {

// The identifier travels in a 256-byte buffer with its terminating NUL.
constexpr std::size_t kMachineIdBuffer = 256;

} // namespace

#ifdef _WIN32

std::optional<std::string> readMachineGuid(const char* subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    char buffer[kMachineIdBuffer] = {};
    DWORD size = sizeof(buffer);
    const LONG status = RegQueryValueExA(key, "MachineGuid", nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt; // missing, or longer than the buffer
    }
    // An empty value is answered as it is; the UI treats an empty identifier itself.
    return std::string(buffer, strnlen(buffer, size));
}

std::optional<std::string> readMachineId() {
    return readMachineGuid("SOFTWARE\\Microsoft\\Cryptography");
}

#else

std::optional<std::string> readMachineId() {
    const auto file =
        platform::overrideValue("ZUVO_VPN_MACHINE_ID_FILE").value_or("/etc/machine-id");
    std::ifstream in(platform::pathFromUtf8(file), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(kMachineIdBuffer, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() >= kMachineIdBuffer) {
        return std::nullopt;
    }
    // The file holds the identifier and a line feed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

#endif

} // namespace zuvo::client

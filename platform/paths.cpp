/*
 * Works out the service's locations and compares and converts paths. Each location first asks
 * overrideValue for a ZUVO_VPN_* setting, which only builds with ZUVO_ENVIRONMENT_OVERRIDES read,
 * and otherwise falls back to a per-platform default built from the module directory or the
 * machine data folder. pathBelow decides lexically whether a path lies strictly below a folder.
 * The conversion helpers keep Windows paths as UTF-16 and POSIX paths as UTF-8 bytes, so no
 * conversion passes through the narrow ANSI strings.
 */
#include "platform/paths.h"

#include "platform/utf.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/windows/final_path.h"
#endif

namespace zuvo::platform {

std::optional<std::string> overrideValue([[maybe_unused]] const char* name) {
#ifdef ZUVO_ENVIRONMENT_OVERRIDES
    return environmentValue(name);
#else
    return std::nullopt;
#endif
}

// Cuts after the last slash or backslash and keeps it: "C:\App\svc.exe" gives "C:\App\"; a path
// with neither separator gives empty.
std::string moduleDirectory() {
    const std::string path = modulePath();
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string serviceEndpointName() {
    if (auto name = overrideValue("ZUVO_VPN_PIPE")) {
        return *name;
    }
    return defaultServiceEndpointName();
}

std::string defaultServiceEndpointName() {
#ifdef _WIN32
    return R"(\\.\pipe\zuvo_vpn_service_pipe)";
#else
    return "/run/zuvo-vpn/service.sock";
#endif
}

std::filesystem::path serviceDataFolder() {
    if (auto folder = overrideValue("ZUVO_VPN_DATA_DIR")) {
        return pathFromUtf8(*folder);
    }
#ifdef _WIN32
    return machineDataFolder() / L"ZUVO-VPN";
#else
    return machineDataFolder() / "zuvo-vpn";
#endif
}

std::filesystem::path servicePrivateFolder() {
    if (auto folder = overrideValue("ZUVO_VPN_PRIVATE_DIR")) {
        return pathFromUtf8(*folder);
    }
#ifdef _WIN32
    return pathFromUtf8(moduleDirectory()) / L"private";
#else
    return serviceDataFolder() / "private";
#endif
}

namespace {

// Compares one path component: by the Windows path text rules on Windows, byte for byte on POSIX.
bool sameName(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef _WIN32
    return windows::samePathText(a.native(), b.native());
#else
    return a == b;
#endif
}

} // namespace

std::optional<std::filesystem::path> pathBelow(const std::filesystem::path& folder,
                                               const std::filesystem::path& path) {
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    // Both sides are normalised first, so "/a/./b/../c" and "/a/c" compare alike.
    const auto base = folder.lexically_normal();
    const auto target = path.lexically_normal();
    auto inBase = base.begin();
    auto inTarget = target.begin();
    // An empty component is the trailing separator lexically_normal keeps (as in "/srv/data/"); it
    // ends the walk so it is never compared.
    for (; inBase != base.end() && !inBase->empty(); ++inBase, ++inTarget) {
        // The target running out first means it is the folder itself or above it.
        if (inTarget == target.end() || !sameName(*inBase, *inTarget)) {
            return std::nullopt;
        }
    }
    // Rebuilds the remainder: folder "/srv" and path "/srv/a/b.txt" give "a/b.txt".
    std::filesystem::path below;
    for (; inTarget != target.end(); ++inTarget) {
        below /= *inTarget;
    }
    // A trailing separator names the folder itself, never a file below it.
    if (below.empty() || !below.has_filename() || *below.begin() == "..") {
        return std::nullopt;
    }
    return below;
}

// On Windows the native string is already UTF-16, so each code unit is copied unchanged; POSIX
// paths are converted from UTF-8.
std::filesystem::path pathFromUtf16(std::u16string_view text) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(text.begin(), text.end()));
#else
    return std::filesystem::path(utf16ToUtf8(text));
#endif
}

std::u16string pathToUtf16(const std::filesystem::path& path) {
#ifdef _WIN32
    const auto& native = path.native();
    return std::u16string(native.begin(), native.end());
#else
    return utf8ToUtf16(path.native());
#endif
}

std::filesystem::path pathFromUtf8(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(utf8ToUtf16(text));
#else
    return std::filesystem::path(text);
#endif
}

// On POSIX the native bytes are returned unchanged, whatever their encoding.
std::string pathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return utf16ToUtf8(path.u16string());
#else
    return path.native();
#endif
}

} // namespace zuvo::platform

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::platform {

// The engine's executable as this system names it.
#ifdef _WIN32
inline constexpr const char* kEngineFileName = "xray.exe";
#else
inline constexpr const char* kEngineFileName = "xray";
#endif

// Value of an environment variable, or nullopt when unset or empty.
std::optional<std::string> environmentValue(const char* name);

// A ZUVO_VPN_* setting of the environment that moves an installed location, so tests and the
// demo run unprivileged in a folder of their own. Builds without ZUVO_ENVIRONMENT_OVERRIDES
// (the shipped Windows build) never read one: there the service's caller could otherwise
// point the service elsewhere. nullopt when unset, empty, or not honoured.
std::optional<std::string> overrideValue(const char* name);

// Folder of the running executable with its trailing separator; empty when unknown.
std::string moduleDirectory();

// Full path of the running executable (UTF-8).
std::string modulePath();

// The service's name with the service manager.
inline constexpr const char* kServiceName = "ZuvoVPNService";

// Endpoint of the service: ZUVO_VPN_PIPE, else defaultServiceEndpointName().
std::string serviceEndpointName();
// "\\.\pipe\zuvo_vpn_service_pipe" on Windows and "/run/zuvo-vpn/service.sock" on POSIX.
std::string defaultServiceEndpointName();

// The folder for the machine's program data: the system's ProgramData folder on Windows (as
// the shell names it, which is where the system put it, not always C:), "/var/lib" on POSIX.
std::filesystem::path machineDataFolder();

// The data folder, where the client program writes the engine's configuration:
// ZUVO_VPN_DATA_DIR, else "ZUVO-VPN" in the machine's ProgramData on Windows and
// "/var/lib/zuvo-vpn" on POSIX. Not created here.
std::filesystem::path serviceDataFolder();

// The service's private folder, which only the service may write to: the engine's copy of its
// configuration and the engine's logs. ZUVO_VPN_PRIVATE_DIR, else a "private" folder beside the
// service's executable on Windows (the installation folder, which users cannot write to) and
// in the data folder on POSIX (the data folder is sticky there, so no one else can move it).
// Not created here.
std::filesystem::path servicePrivateFolder();

// The absolute path with every link, junction and ".." resolved as the file system resolves
// them, for the part of the path that exists (the rest is appended as written, normalised);
// nullopt when it cannot be resolved.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

// The part of `path` below `folder`, both taken lexically normal ("." and ".." resolved by
// name, as Windows does); nullopt unless `path` is absolute and lies strictly below the
// folder. Names compare as the file system compares them: without regard to case on Windows.
std::optional<std::filesystem::path> pathBelow(const std::filesystem::path& folder,
                                               const std::filesystem::path& path);

// UTF-8 or UTF-16 text to a path and back; std::filesystem's narrow strings are the ANSI code
// page on Windows, so every conversion goes through these.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf16(std::u16string_view text);
std::u16string pathToUtf16(const std::filesystem::path& path);

} // namespace zuvo::platform

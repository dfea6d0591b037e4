#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::platform {

// Value of an environment variable, or nullopt when unset or empty.
std::optional<std::string> environmentValue(const char* name);

// Folder of the running executable with its trailing separator; empty when unknown.
std::string moduleDirectory();

// Full path of the running executable (UTF-8).
std::string modulePath();

// Endpoint of the service: ZUVO_VPN_PIPE, else "\\.\pipe\zuvo_vpn_service_pipe" on Windows
// and "/run/zuvo-vpn/service.sock" on POSIX.
std::string serviceEndpointName();

// The service's data folder (engine logs, runtime configuration): ZUVO_VPN_DATA_DIR, else
// "C:\ProgramData\ZUVO-VPN" on Windows and "/var/lib/zuvo-vpn" on POSIX. Not created here.
std::filesystem::path serviceDataFolder();

// The absolute path with every link, junction and ".." resolved as the file system resolves
// them, for the part of the path that exists (the rest is appended as written, normalised);
// nullopt when it cannot be resolved.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

// UTF-8 text to a path and back; std::filesystem's narrow strings are the ANSI code page on
// Windows, so every conversion goes through these.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace zuvo::platform

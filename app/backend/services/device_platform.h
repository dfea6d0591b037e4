#pragma once

// The platform words the backend sees, one set per platform: "platform" in the device
// registration, the prefix of the machine identifier the device identifier is made from,
// the source word of an identifier made from the machine identifier, and the platform's name in
// the client's own debug lines.
namespace device_platform {

#ifdef _WIN32
inline constexpr const char* kPlatform = "windows";
inline constexpr const char* kMachineIdPrefix = "windows:";
inline constexpr const char* kMachineIdSource = "windows_machine_id";
inline constexpr const char* kPlatformName = "Windows";
#else
inline constexpr const char* kPlatform = "linux";
inline constexpr const char* kMachineIdPrefix = "linux:";
inline constexpr const char* kMachineIdSource = "linux_machine_id";
inline constexpr const char* kPlatformName = "Linux";
#endif

} // namespace device_platform

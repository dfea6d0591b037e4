#pragma once

// The platform words the backend sees, one set per platform: "platform" in the device
// registration, the prefix of the machine identifier the device identifier is made from,
// and the source word of an identifier made from the machine identifier.
namespace device_platform {

#ifdef _WIN32
inline constexpr const char* kPlatform = "windows";
inline constexpr const char* kMachineIdPrefix = "windows:";
inline constexpr const char* kMachineIdSource = "windows_machine_id";
#else
inline constexpr const char* kPlatform = "linux";
inline constexpr const char* kMachineIdPrefix = "linux:";
inline constexpr const char* kMachineIdSource = "linux_machine_id";
#endif

} // namespace device_platform

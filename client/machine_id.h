#pragma once

#include <optional>
#include <string>

namespace zuvo::client {

// The installation's stable identifier, read afresh on every call: the registry value
// "MachineGuid" on Windows (64-bit view, so a 32-bit build reads the same), /etc/machine-id
// on POSIX (ZUVO_VPN_MACHINE_ID_FILE overrides the file). nullopt when missing or longer than
// the 255 bytes the identifier may take. An empty registry value is a value and is returned
// as it is; an empty file is a machine whose identifier was never set up, hence nullopt.
std::optional<std::string> readMachineId();

#ifdef _WIN32
// readMachineId() reads "MachineGuid" under HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography;
// the key is a parameter so the failure paths can be shown on a key of our own.
std::optional<std::string> readMachineGuid(const char* subKey);
#endif

} // namespace zuvo::client

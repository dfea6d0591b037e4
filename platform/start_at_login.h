#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::platform {

// Starts a program when the current user logs in: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<name>.desktop, ~/.config by default) on POSIX, a value of
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run on Windows. Nothing here needs more
// rights than the user has.
class StartAtLogin {
public:
    struct Program {
        std::string name;        // the entry: the desktop file's name, the Run value's name
        std::string displayName; // what the desktop's list of start-up programs shows
        std::string executable;  // absolute path, UTF-8
        std::vector<std::string> arguments; // e.g. "--hidden"
    };

    explicit StartAtLogin(Program program) : program_(std::move(program)) {}

    // Writes the entry, replacing one of the same name. Returns 0 or a system error code
    // (invalid data for a program the entry cannot express).
    std::uint32_t enable() const;
    // Removes the entry; 0 also when there was none.
    std::uint32_t disable() const;
    // Whether the entry exists and the desktop has not been told to skip it.
    bool isEnabled() const;

#ifndef _WIN32
    // Where the entry lives; nullopt when the user's configuration folder is unknown.
    std::optional<std::filesystem::path> entryPath() const;
#endif

private:
    Program program_;
};

} // namespace zuvo::platform

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/start_at_login.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::platform {
namespace {

// A desktop entry is a small text file; anything longer at the entry's name is not ours.
constexpr std::size_t kEntryLimit = 64 * 1024;
constexpr std::string_view kGroup = "[Desktop Entry]";

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// A string value: backslashes doubled (the reader turns "\\" back into one).
std::string stringValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

// One argument of the Exec key, as the desktop's launcher splits it again: in double quotes
// when it holds a reserved character, with '"', '`', '$' and '\' escaped inside them; '%'
// doubled, since a single one starts a field code.
std::string execArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quoted = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    std::string text;
    if (quoted) {
        text += '"';
    }
    for (const char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            text += '\\';
        }
        text += c;
        if (c == '%') {
            text += '%';
        }
    }
    if (quoted) {
        text += '"';
    }
    return text;
}

std::string desktopEntry(const StartAtLogin::Program& program) {
    std::string exec = execArgument(program.executable);
    for (const std::string& argument : program.arguments) {
        exec += ' ';
        exec += execArgument(argument);
    }
    return std::string(kGroup) + "\nType=Application\nName=" + stringValue(program.displayName) +
           "\nExec=" + stringValue(exec) + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

// Creates the missing folders of `folder`, owner-only as the base directory rules ask.
std::uint32_t createFolders(const std::filesystem::path& folder) {
    std::filesystem::path path;
    for (const auto& part : folder) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return static_cast<std::uint32_t>(errno);
        }
    }
    return 0;
}

// The value of `key` in the entry's main group, if it is there.
std::optional<std::string_view> entryValue(std::string_view entry, std::string_view key) {
    bool inGroup = false;
    while (!entry.empty()) {
        const auto end = entry.find('\n');
        std::string_view line = entry.substr(0, end);
        entry = end == std::string_view::npos ? std::string_view() : entry.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            inGroup = line == kGroup;
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        if (name == key) {
            std::string_view value = line.substr(equals + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> StartAtLogin::entryPath() const {
    // The base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
    std::filesystem::path config;
    if (const auto value = environmentValue("XDG_CONFIG_HOME"); value && value->front() == '/') {
        config = *value;
    } else if (const auto home = environmentValue("HOME"); home && home->front() == '/') {
        config = std::filesystem::path(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / "autostart" / (program_.name + ".desktop");
}

std::uint32_t StartAtLogin::enable() const {
    if (program_.name.empty() || program_.name.find('/') != std::string::npos ||
        hasControlCharacter(program_.name) || hasControlCharacter(program_.displayName) ||
        hasControlCharacter(program_.executable)) {
        return EINVAL;
    }
    for (const std::string& argument : program_.arguments) {
        if (hasControlCharacter(argument)) {
            return EINVAL;
        }
    }
    const auto path = entryPath();
    if (!path) {
        return ENOENT;
    }
    if (const auto code = createFolders(path->parent_path()); code != 0) {
        return code;
    }
    // Written whole beside it and renamed over it: a link at the entry's name is replaced,
    // never written through.
    std::uint32_t error = 0;
    return writeTextFile(*path, desktopEntry(program_), &error) ? 0 : error;
}

std::uint32_t StartAtLogin::disable() const {
    const auto path = entryPath();
    if (!path) {
        return 0;
    }
    // A link at the name goes itself; what it points to stays.
    if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
        return static_cast<std::uint32_t>(errno);
    }
    return 0;
}

bool StartAtLogin::isEnabled() const {
    const auto path = entryPath();
    if (!path) {
        return false;
    }
    const std::string entry = readRegularFileTail(*path, kEntryLimit + 1);
    if (entry.empty() || entry.size() > kEntryLimit || entry.find(kGroup) == std::string::npos) {
        return false;
    }
    // How desktops record "do not start this" without removing the entry.
    return entryValue(entry, "Hidden") != "true" &&
           entryValue(entry, "X-GNOME-Autostart-enabled") != "false";
}

} // namespace zuvo::platform

/*
 * Answers path questions on POSIX: environment values, the running program's path, the machine
 * data folder and absolute paths with links resolved.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace zuvo::platform {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string modulePath() {
    std::error_code error;
    // An empty string when the link cannot be read.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.native();
}

std::filesystem::path machineDataFolder() {
    return "/var/lib";
}

std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path) {
    std::error_code error;
    // weakly_canonical resolves only the part that exists, so a path not yet created still gets an
    // answer.
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    if (error) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace zuvo::platform

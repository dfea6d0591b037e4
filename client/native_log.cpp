/*
 * Writes the process's diagnostic entries to the debugger output and to the first of a list of
 * candidate files that accepts them. process() builds that list once: an override, a file beside
 * the executable, or on POSIX the user's state folder. write serialises all file work under one
 * mutex and creates a missing folder only when a file's own append fails.
 */
#include "client/native_log.h"

#include "client/debug_output.h"
#include "platform/log_file.h"
#include "platform/paths.h"

#include <system_error>

namespace zuvo::client {
namespace {

#ifndef _WIN32
std::filesystem::path userStateFolder() {
    // XDG_STATE_HOME wins over HOME. With neither set, the empty path returned here is skipped by
    // processLogFiles.
    if (auto state = platform::environmentValue("XDG_STATE_HOME")) {
        return platform::pathFromUtf8(*state) / "zuvo-vpn";
    }
    if (auto home = platform::environmentValue("HOME")) {
        return platform::pathFromUtf8(*home) / ".local" / "state" / "zuvo-vpn";
    }
    return {};
}
#endif

std::vector<std::filesystem::path> processLogFiles() {
    // An override yields exactly one candidate, with no fallbacks.
    if (auto file = platform::overrideValue("ZUVO_VPN_NATIVE_LOG")) {
        return {platform::pathFromUtf8(*file)};
    }
    std::vector<std::filesystem::path> files;
    if (const std::string folder = platform::moduleDirectory(); !folder.empty()) {
        // The directory string is joined to the name without adding a separator.
        files.push_back(platform::pathFromUtf8(folder + "runner_native.log"));
    }
#ifndef _WIN32
    if (auto state = userStateFolder(); !state.empty()) {
        files.push_back(state / "runner_native.log");
    }
#endif
    return files;
}

} // namespace

NativeLog::NativeLog(std::vector<std::filesystem::path> files, Clock clock,
                     std::uintmax_t sizeLimit)
    : files_(std::move(files)), clock_(std::move(clock)), sizeLimit_(sizeLimit) {}

std::shared_ptr<NativeLog> NativeLog::process() {
    // Leaked on purpose: a channel call left running at exit may still write.
    static const auto* log =
        new std::shared_ptr<NativeLog>(std::make_shared<NativeLog>(processLogFiles()));
    return *log;
}

void NativeLog::write(std::string_view text) {
    // Sent before the lock and before any file, so the text appears even when every file fails.
    writeDebugOutput(text);
    std::lock_guard lock(mutex_);
    // Stamped inside the lock, so entries reach the file in time order.
    const std::string entry = platform::formatLogLine(clock_(), text);
    for (const auto& file : files_) {
        if (platform::appendToLog(file, entry, sizeLimit_)) {
            return;
        }
        // A fallback folder is made only once it is needed.
        std::error_code ignored;
        // create_directories is false when the folder already existed or could not be made. Then
        // this file is abandoned for the next one.
        if (std::filesystem::create_directories(file.parent_path(), ignored) &&
            platform::appendToLog(file, entry, sizeLimit_)) {
            return;
        }
    }
}

void writeNativeLog(std::string_view text) {
    NativeLog::process()->write(text);
}

} // namespace zuvo::client

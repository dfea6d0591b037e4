#pragma once

#include "platform/log_line.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace zuvo::client {

// The client program's own diagnostic log: time-stamped entries appended to a plain file,
// each also sent to the debugger output. Safe to call from any thread. It stays bounded: past
// `sizeLimit` bytes the file becomes "<file>.1" and a new one begins.
class NativeLog {
public:
    using Clock = std::function<platform::LocalTime()>;
    static constexpr std::uintmax_t kDefaultSizeLimit = 1024 * 1024;

    // Each entry goes to the first of the files that opens for appending; when none does,
    // it reaches the debugger output only.
    explicit NativeLog(std::vector<std::filesystem::path> files,
                       Clock clock = &platform::localTimeNow,
                       std::uintmax_t sizeLimit = kDefaultSizeLimit);

    // The process's log: ZUVO_VPN_NATIVE_LOG when set, else "runner_native.log" beside the
    // executable, else (POSIX, where an installed program's folder is read-only) the user's
    // state folder. Never destroyed: entries are written while the program winds down.
    static std::shared_ptr<NativeLog> process();

    void write(std::string_view text);

private:
    std::vector<std::filesystem::path> files_;
    Clock clock_;
    std::uintmax_t sizeLimit_;
    std::mutex mutex_;
};

// NativeLog::process()->write(text)
void writeNativeLog(std::string_view text);

} // namespace zuvo::client

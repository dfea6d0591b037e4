#include "platform/posix/file_descriptor.h"
#include "platform/process_identity.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zuvo::platform {

namespace {

using posix::FileDescriptor;

// After SIGKILL a process ends at once unless the kernel holds it (uninterruptible I/O).
constexpr std::chrono::milliseconds kKillWait{5000};

// /proc/<id>/stat ends well within this.
constexpr std::size_t kStatLimit = 4096;

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Files under /proc report no size: read them to their end, up to `limit` bytes.
std::string readProcFile(const std::string& path, std::size_t limit) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd) {
        return text;
    }
    text.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = read(fd.get(), text.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return text;
}

std::string bootId() {
    std::string id = readProcFile("/proc/sys/kernel/random/boot_id", 64);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    return id;
}

// Field 22 of /proc/<id>/stat: clock ticks from boot to the process's start; nullopt also
// for a process that has ended and waits to be reaped. The fields are counted from the last
// ')', since the name before it may hold anything.
std::optional<std::uint64_t> startTime(std::uint32_t processId) {
    const std::string stat =
        readProcFile("/proc/" + std::to_string(processId) + "/stat", kStatLimit);
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(stat).substr(nameEnd + 1);
    constexpr int kStateField = 0;      // field 3
    constexpr int kStartTimeField = 19; // field 22
    for (int field = 0; field <= kStartTimeField; ++field) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const auto value = rest.substr(0, std::min(rest.find(' '), rest.size()));
        if (field == kStateField && (value == "Z" || value == "X")) {
            return std::nullopt;
        }
        if (field == kStartTimeField) {
            return number(value);
        }
        rest.remove_prefix(value.size());
    }
    return std::nullopt;
}

struct ParsedIdentity {
    std::uint32_t processId = 0;
    std::uint64_t startTime = 0;
    std::string bootId;
};

// "<id> <start time> <boot id>", as processIdentity writes it.
std::optional<ParsedIdentity> parse(std::string_view identity) {
    const auto first = identity.find(' ');
    const auto second = identity.find(' ', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto id = number(identity.substr(0, first));
    const auto start = number(identity.substr(first + 1, second - first - 1));
    const auto boot = identity.substr(second + 1);
    if (!id || *id == 0 || *id > 0x7fffffff || !start || boot.empty() ||
        boot.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    return ParsedIdentity{static_cast<std::uint32_t>(*id), *start, std::string(boot)};
}

bool waitForEnd(int pidfd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{pidfd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0) {
            return true;
        }
        if ((ready < 0 && errno != EINTR) || left.count() <= 0) {
            return false;
        }
    }
}

int sendSignal(int pidfd, int signal) {
    if (syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0) {
        return 0;
    }
    return errno == ESRCH ? 0 : errno; // ended meanwhile
}

} // namespace

std::optional<std::string> processIdentity(std::uint32_t processId) {
    const auto start = startTime(processId);
    const auto boot = bootId();
    if (!start || boot.empty()) {
        return std::nullopt;
    }
    return std::to_string(processId) + " " + std::to_string(*start) + " " + boot;
}

IdentifiedStop stopIdentifiedProcess(std::string_view identity, std::chrono::milliseconds grace) {
    using Outcome = IdentifiedStop::Outcome;
    const auto parsed = parse(identity);
    if (!parsed || parsed->bootId != bootId()) {
        return {};
    }
    const std::uint32_t id = parsed->processId;
    // Held from here on, the descriptor keeps naming this process even if its id is reused:
    // what is checked below is what gets the signal.
    const FileDescriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, id, 0)));
    if (!pidfd) {
        return errno == ESRCH
                   ? IdentifiedStop{Outcome::NotRunning, id, 0}
                   : IdentifiedStop{Outcome::Failed, id, static_cast<std::uint32_t>(errno)};
    }
    if (startTime(id) != parsed->startTime) {
        return {Outcome::NotRunning, id, 0};
    }
    if (const int error = sendSignal(pidfd.get(), SIGTERM); error != 0) {
        return {Outcome::Failed, id, static_cast<std::uint32_t>(error)};
    }
    if (waitForEnd(pidfd.get(), grace)) {
        return {Outcome::Stopped, id, 0};
    }
    if (const int error = sendSignal(pidfd.get(), SIGKILL); error != 0) {
        return {Outcome::Failed, id, static_cast<std::uint32_t>(error)};
    }
    if (waitForEnd(pidfd.get(), kKillWait)) {
        return {Outcome::Stopped, id, 0};
    }
    return {Outcome::Failed, id, static_cast<std::uint32_t>(ETIMEDOUT)};
}

} // namespace zuvo::platform

/*
 * Lets POSIX tests act as another user by forking a child that switches to the given uid, gid and
 * groups before doing its work. runAs returns the child's exit code. exchangeAs has the child run
 * one IPC exchange and write the stage, error code and answer bytes into a pipe, which the parent
 * reads until closed and decodes. Both use a two-minute deadline after which reapChild kills the
 * child; requestAs wraps exchangeAs with the wire encoding of UTF-8 text.
 */
#include "tests/support/other_user.h"

#include "platform/posix/file_descriptor.h"
#include "platform/utf.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zuvo::test_support {

namespace {

using platform::ipc::ExchangeResult;
using platform::posix::FileDescriptor;

constexpr auto kChildLimit = std::chrono::minutes(2);

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Exit code that marks a refused switch; reapChild turns it into -1, so work that itself returns
// 255 also reads as -1.
constexpr int kCannotSwitch = 255;

// In the child: becomes the user, or ends.
void becomeOrExit(const UserIdentity& identity) {
    // Groups first, then gid, then uid: once the uid is no longer root, the other two calls would
    // be refused.
    if (setgroups(identity.groups.size(), identity.groups.data()) != 0 ||
        setresgid(identity.gid, identity.gid, identity.gid) != 0 ||
        setresuid(identity.uid, identity.uid, identity.uid) != 0) {
        _exit(kCannotSwitch);
    }
}

// Reaps the child, killing it first if it has not ended by `deadline`; its exit code or -1.
int reapChild(pid_t child, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    for (;;) {
        // Polls every 2 ms instead of blocking so the deadline can be checked; an interrupted wait
        // is tried again.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        usleep(2000);
    }
    // A child ended by a signal and one that could not switch users both give -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotSwitch) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Runs in the child: become the user, exchange, report through `out`. Never returns.
[[noreturn]] void exchangeInChild(const UserIdentity& identity, const std::string& endpoint,
                                  std::string_view requestBytes, int out) {
    becomeOrExit(identity);
    const auto result = platform::ipc::exchange(endpoint, requestBytes);
    const int stage = static_cast<int>(result.stage);
    // Report layout: the stage as an int, then the error code, then the answer bytes, in host byte
    // order; exchangeAs parses the same layout, and exit code 3 means the pipe write failed.
    const bool sent = writeAll(out, &stage, sizeof stage) &&
                      writeAll(out, &result.errorCode, sizeof result.errorCode) &&
                      writeAll(out, result.answerBytes.data(), result.answerBytes.size());
    _exit(sent ? 0 : 3);
}

// Everything the child writes until it closes its end, or until `deadline`.
std::string readUntilClosed(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        // Waits at most the time left; a time-out or a remainder of zero ends reading with
        // whatever arrived so far.
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) == 0) {
            return bytes;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

bool canRunAsOtherUsers() {
    return geteuid() == 0;
}

int runAs(const UserIdentity& identity, const std::function<int()>& work) {
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    const pid_t child = fork();
    if (child == 0) {
        becomeOrExit(identity);
        _exit(work());
    }
    return child < 0 ? -1 : reapChild(child, deadline);
}

ExchangeResult exchangeAs(const UserIdentity& identity, const std::string& endpoint,
                          std::string_view requestBytes) {
    ExchangeResult result;
    // All bits set marks a failure before any report was read, with the stage as ExchangeResult
    // default-constructs it.
    result.errorCode = ~0U;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return result;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    const pid_t child = fork();
    if (child == 0) {
        exchangeInChild(identity, endpoint, requestBytes, writeEnd.get());
    }
    // The parent closes its copy of the write end at once; otherwise read would never see end of
    // file after the child exits.
    writeEnd.reset();
    if (child < 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    const std::string report = readUntilClosed(readEnd.get(), deadline);
    // The child's exit code is not used: the report alone decides the result.
    reapChild(child, deadline);
    int stage = 0;
    constexpr std::size_t kHead = sizeof stage + sizeof result.errorCode;
    // A report shorter than the header means the child wrote nothing usable (switch refused,
    // killed, write failed), so the failure result is returned.
    if (report.size() < kHead) {
        return result;
    }
    std::memcpy(&stage, report.data(), sizeof stage);
    std::memcpy(&result.errorCode, report.data() + sizeof stage, sizeof result.errorCode);
    result.stage = static_cast<ExchangeResult::Stage>(stage);
    // With a 4-byte int and a 4-byte error code, a 20-byte report leaves 12 answer bytes.
    result.answerBytes = report.substr(kHead);
    return result;
}

std::optional<std::string> requestAs(const UserIdentity& identity, const std::string& endpoint,
                                     std::string_view text) {
    const auto result =
        exchangeAs(identity, endpoint, platform::encodeWireMessage(platform::utf8ToUtf16(text)));
    if (result.stage != ExchangeResult::Stage::Answered) {
        return std::nullopt;
    }
    return platform::utf16ToUtf8(platform::decodeWireMessage(result.answerBytes));
}

} // namespace zuvo::test_support

/*
 * Opens one client connection to the service's endpoint, a named pipe on Windows and a Unix
 * seqpacket socket elsewhere, and retries while the endpoint is missing or busy. A test then sends
 * bytes without ever reading and polls until the service hangs up. Only the constructor connects,
 * so callers check connected() before send or waitUntilDropped. The destructor closes the handle
 * or descriptor only when one is open.
 */
#include "tests/support/silent_client.h"

#include "platform/utf.h"

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace zuvo::test_support {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

#ifdef _WIN32

SilentClient::SilentClient(const std::string& endpoint, std::chrono::milliseconds patience)
    : handle_(INVALID_HANDLE_VALUE) {
    const auto name = platform::utf8ToUtf16(endpoint);
    const auto deadline = Clock::now() + patience;
    for (;;) {
        // Share mode 0 and OPEN_EXISTING mean the call only joins a pipe instance the service
        // already made; it never creates a file.
        handle_ = CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()),
                              GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        // Read straight after the call, before anything else can change the thread's last error;
        // on success the handle check decides first.
        const DWORD error = GetLastError();
        if (handle_ != INVALID_HANDLE_VALUE || Clock::now() >= deadline ||
            (error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY)) {
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

SilentClient::~SilentClient() {
    if (connected()) {
        CloseHandle(handle_);
    }
}

bool SilentClient::connected() const {
    return handle_ != INVALID_HANDLE_VALUE;
}

bool SilentClient::send(std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(handle_, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool SilentClient::waitUntilDropped(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // PeekNamedPipe succeeds while the server end is open and fails once it is closed, so the
    // first failure returns true; until then it checks every 10 ms.
    while (PeekNamedPipe(handle_, nullptr, 0, nullptr, nullptr, nullptr)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

#else

SilentClient::SilentClient(const std::string& endpoint, std::chrono::milliseconds patience) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path holds, so the zeroed last byte stays a
    // terminator; a longer endpoint is cut short.
    endpoint.copy(address.sun_path, sizeof address.sun_path - 1);
    const auto deadline = Clock::now() + patience;
    for (;;) {
        fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return;
        }
        const int error = errno;
        close(fd_);
        fd_ = -1;
        // ENOENT means the socket file is not there yet and EAGAIN that the listener's queue is
        // full; any other error, or the deadline, leaves fd_ at -1.
        if (Clock::now() >= deadline || (error != EAGAIN && error != ENOENT)) {
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

SilentClient::~SilentClient() {
    if (connected()) {
        close(fd_);
    }
}

bool SilentClient::connected() const {
    return fd_ >= 0;
}

bool SilentClient::send(std::string_view bytes) {
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE; a partial send
    // counts as failure.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

bool SilentClient::waitUntilDropped(std::chrono::milliseconds timeout) {
    // POLLHUP and POLLERR are reported even though only POLLRDHUP is asked for; any of the three
    // within the timeout counts as dropped.
    pollfd entry{fd_, POLLRDHUP, 0};
    return poll(&entry, 1, static_cast<int>(timeout.count())) > 0 &&
           (entry.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

#endif

} // namespace zuvo::test_support

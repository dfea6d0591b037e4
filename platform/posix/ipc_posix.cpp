#include "platform/ipc.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zuvo::platform::ipc {

namespace {

constexpr int kBacklog = 16;
constexpr const char* kSocketGroup = "zuvo-vpn";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

int newSocket() {
    return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

int connectTo(int fd, const sockaddr_un& address) {
    int result;
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::uint32_t clientError(int error) {
    switch (error) {
    case ENOENT:
    case ECONNREFUSED:
        return kErrorFileNotFound;
    case EAGAIN:
        return kErrorPipeBusy;
    case EPIPE:
    case ECONNRESET:
        return kErrorBrokenPipe;
    default:
        return static_cast<std::uint32_t>(error);
    }
}

// One recvmsg of at most maxBytes; MSG_TRUNC in the flags tells an over-long message.
struct Received {
    ssize_t length = 0;
    bool truncated = false;
    int error = 0;
};

Received receiveMessage(int fd, char* buffer, std::size_t maxBytes) {
    iovec part{buffer, maxBytes};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    Received received;
    do {
        received.length = recvmsg(fd, &header, 0);
    } while (received.length < 0 && errno == EINTR);
    received.error = received.length < 0 ? errno : 0;
    received.truncated = (header.msg_flags & MSG_TRUNC) != 0;
    return received;
}

bool sendMessage(int fd, std::string_view bytes) {
    ssize_t sent;
    do {
        sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

// Waits until `fd` is readable (true) or the stop signal is raised (false); a ready socket
// wins over a simultaneous stop.
bool waitReadable(int fd, const StopSignal& stop);

} // namespace

struct StopSignal::Impl {
    std::atomic<bool> raised{false};
    int readEnd = -1;
    int writeEnd = -1;
    int error = 0;
};

StopSignal::StopSignal() : impl_(std::make_unique<Impl>()) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        impl_->readEnd = ends[0];
        impl_->writeEnd = ends[1];
    } else {
        impl_->error = errno;
    }
}

bool StopSignal::valid() const {
    return impl_->readEnd >= 0;
}

std::uint32_t StopSignal::creationError() const {
    return static_cast<std::uint32_t>(impl_->error);
}

StopSignal::~StopSignal() {
    if (valid()) {
        close(impl_->readEnd);
        close(impl_->writeEnd);
    }
}

void StopSignal::request() {
    impl_->raised = true;
    // The byte is never read: the pipe stays readable, so every later wait returns too.
    const char byte = 1;
    [[maybe_unused]] const auto written = write(impl_->writeEnd, &byte, 1);
}

bool StopSignal::requested() const {
    return impl_->raised;
}

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (!requested()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{impl_->readEnd, POLLIN, 0};
        poll(&entry, 1, static_cast<int>(left.count()));
    }
    return true;
}

namespace {

bool waitReadable(int fd, const StopSignal& stop) {
    for (;;) {
        pollfd entries[2] = {{fd, POLLIN, 0}, {stop.impl().readEnd, POLLIN, 0}};
        const int ready = poll(entries, 2, -1);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (entries[0].revents != 0) {
            return true;
        }
        if (entries[1].revents != 0 || stop.requested()) {
            return false;
        }
    }
}

class SocketConnection final : public Connection {
public:
    explicit SocketConnection(int fd) : fd_(fd) {}

    std::optional<std::string> readMessage(std::size_t maxBytes, const StopSignal& stop) override {
        if (!waitReadable(fd_.get(), stop)) {
            return std::nullopt;
        }
        std::string buffer(maxBytes, '\0');
        const auto received = receiveMessage(fd_.get(), buffer.data(), maxBytes);
        if (received.length <= 0 || received.truncated) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(received.length));
        return buffer;
    }

    bool writeMessage(std::string_view bytes) override { return sendMessage(fd_.get(), bytes); }

private:
    FileDescriptor fd_;
};

class SocketListener final : public Listener {
public:
    SocketListener(int fd, std::string path, const struct stat& identity)
        : fd_(fd), path_(std::move(path)), device_(identity.st_dev), inode_(identity.st_ino) {}

    ~SocketListener() override {
        // Remove the socket file only while it is still ours.
        struct stat current {};
        if (lstat(path_.c_str(), &current) == 0 && current.st_dev == device_ &&
            current.st_ino == inode_) {
            unlink(path_.c_str());
        }
    }

    AcceptResult accept(const StopSignal& stop) override {
        for (;;) {
            if (stop.requested() || !waitReadable(fd_.get(), stop)) {
                AcceptResult result;
                result.outcome = stop.requested() ? AcceptResult::Outcome::Stopped
                                                  : AcceptResult::Outcome::NoClient;
                return result;
            }
            const int client = accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                AcceptResult result;
                result.outcome = AcceptResult::Outcome::Connected;
                result.connection = std::make_unique<SocketConnection>(client);
                return result;
            }
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) {
                continue;
            }
            AcceptResult result;
            result.outcome = AcceptResult::Outcome::Failed;
            result.errorCode = static_cast<std::uint32_t>(errno);
            result.failureText = "accept failed. Error=" + std::to_string(result.errorCode);
            return result;
        }
    }

private:
    FileDescriptor fd_;
    std::string path_;
    dev_t device_;
    ino_t inode_;
};

std::unique_ptr<Listener> failListen(ListenError* error, int code, std::string what) {
    if (error != nullptr) {
        *error = {static_cast<std::uint32_t>(code), std::move(what)};
    }
    return nullptr;
}

// A socket file nobody answers on is left over from a crashed run; one a server accepts on
// belongs to that server; anything that is not a socket is not ours to delete.
int clearStaleSocket(const std::string& path, const sockaddr_un& address) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISSOCK(existing.st_mode)) {
        return EEXIST;
    }
    FileDescriptor probe(newSocket());
    if (probe.get() < 0) {
        return errno;
    }
    if (connectTo(probe.get(), address) == 0 || errno == EAGAIN) {
        return EADDRINUSE;
    }
    if (errno != ECONNREFUSED) {
        return errno;
    }
    return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

void restrictSocketAccess(const std::string& path) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrnam_r(kSocketGroup, &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && chown(path.c_str(), static_cast<uid_t>(-1), found->gr_gid) == 0) {
        chmod(path.c_str(), 0660);
    } else {
        chmod(path.c_str(), 0600);
    }
}

} // namespace

std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error) {
    const auto address = socketAddress(endpointName);
    if (!address) {
        return failListen(error, ENAMETOOLONG, "socket path is empty or too long");
    }
    const auto folder = std::filesystem::path(endpointName).parent_path();
    if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return failListen(error, errno, "cannot create the socket's folder " + folder.native());
    }
    if (const int stale = clearStaleSocket(endpointName, *address); stale != 0) {
        return failListen(error, stale,
                          stale == EADDRINUSE
                              ? "another server is listening on " + endpointName
                              : "cannot replace " + endpointName + ": " + std::strerror(stale));
    }
    FileDescriptor fd(newSocket());
    if (fd.get() < 0) {
        return failListen(error, errno, "cannot create a socket");
    }
    // Nobody but the owner may connect before the final mode is set.
    const mode_t previousMask = umask(0177);
    const int bound = bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    const int bindError = errno;
    umask(previousMask);
    if (bound != 0) {
        return failListen(error, bindError, "cannot bind " + endpointName);
    }
    restrictSocketAccess(endpointName);
    struct stat identity {};
    stat(endpointName.c_str(), &identity);
    if (::listen(fd.get(), kBacklog) != 0 ||
        fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK) != 0) {
        const int listenError = errno;
        unlink(endpointName.c_str());
        return failListen(error, listenError, "cannot listen on " + endpointName);
    }
    return std::make_unique<SocketListener>(fd.release(), endpointName, identity);
}

void wakeListener(const std::string& endpointName) {
    const auto address = socketAddress(endpointName);
    FileDescriptor fd(newSocket());
    if (address && fd.get() >= 0) {
        connectTo(fd.get(), *address);
    }
}

ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes) {
    ExchangeResult result;
    const auto address = socketAddress(endpointName);
    if (!address) {
        result.errorCode = kErrorFileNotFound;
        return result;
    }
    FileDescriptor fd(newSocket());
    if (fd.get() < 0 || connectTo(fd.get(), *address) != 0) {
        result.errorCode = clientError(errno);
        return result;
    }
    result.stage = ExchangeResult::Stage::Write;
    if (!sendMessage(fd.get(), requestBytes)) {
        result.errorCode = clientError(errno);
        return result;
    }
    result.stage = ExchangeResult::Stage::Read;
    std::string buffer(kAnswerReadLimit, '\0');
    const auto received = receiveMessage(fd.get(), buffer.data(), kAnswerReadLimit);
    if (received.length < 0) {
        result.errorCode = clientError(received.error);
        return result;
    }
    if (received.truncated) {
        result.errorCode = kErrorMoreData;
        return result;
    }
    if (received.length == 0) {
        result.errorCode = kErrorBrokenPipe;
        return result;
    }
    buffer.resize(static_cast<std::size_t>(received.length));
    result.stage = ExchangeResult::Stage::Answered;
    result.answerBytes = std::move(buffer);
    return result;
}

} // namespace zuvo::platform::ipc

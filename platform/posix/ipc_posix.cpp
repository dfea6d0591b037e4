#include "platform/ipc.h"
#include "platform/posix/service_group.h"
#include "platform/posix/socket_caller.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zuvo::platform::ipc {

using Clock = std::chrono::steady_clock;

struct StopSignal::Impl {
    std::atomic<bool> raised{false};
    int readEnd = -1;
    int writeEnd = -1;
    int error = 0;
};

namespace {

constexpr int kBacklog = 16;
// Clients connected at once; past it the one that has been silent the longest makes room.
constexpr std::size_t kOpenClientLimit = 64;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        FileDescriptor(std::move(other)).swap(*this);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void swap(FileDescriptor& other) noexcept { std::swap(fd_, other.fd_); }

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

// Non-blocking: a connect to a server whose backlog is full fails with EAGAIN at once
// instead of waiting for room.
int newClientSocket() {
    return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    case EACCES:
    case EPERM:
        return kErrorAccessDenied;
    case EAGAIN:
        return kErrorPipeBusy;
    case EPIPE:
    case ECONNRESET:
        return kErrorBrokenPipe;
    default:
        return static_cast<std::uint32_t>(error);
    }
}

int pollTimeout(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
}

// Waits until `fd` is ready for `events` (true) or `deadline` passes (false). A raised
// `stop` moves the deadline to `afterStop` from then on.
bool waitReady(int fd, short events, Clock::time_point deadline, const StopSignal* stop = nullptr,
               std::chrono::milliseconds afterStop = {}) {
    for (;;) {
        if (stop != nullptr && stop->requested()) {
            deadline = std::min(deadline, Clock::now() + afterStop);
            stop = nullptr; // it stays readable: no use polling it again
        }
        pollfd entries[2] = {{fd, events, 0},
                             {stop != nullptr ? stop->impl().readEnd : -1, POLLIN, 0}};
        const int ready = poll(entries, 2, pollTimeout(deadline));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (entries[0].revents != 0) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
    }
}

// One recvmsg of at most maxBytes that never waits; MSG_TRUNC in the flags tells an
// over-long message.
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
        received.length = recvmsg(fd, &header, MSG_DONTWAIT);
    } while (received.length < 0 && errno == EINTR);
    received.error = received.length < 0 ? errno : 0;
    received.truncated = (header.msg_flags & MSG_TRUNC) != 0;
    return received;
}

// Sends one message, waiting for room until `deadline` (see waitReady for `stop`). The
// error of a failed send, or 0.
int sendMessage(int fd, std::string_view bytes, Clock::time_point deadline,
                const StopSignal* stop = nullptr, std::chrono::milliseconds afterStop = {}) {
    for (;;) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            return sent == static_cast<ssize_t>(bytes.size()) ? 0 : EMSGSIZE;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return errno;
        }
        if (!waitReady(fd, POLLOUT, deadline, stop, afterStop)) {
            return ETIMEDOUT;
        }
    }
}

// True once the client has closed its end (or the connection broke).
bool peerGone(int fd) {
    pollfd entry{fd, POLLRDHUP, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

} // namespace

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
    const auto deadline = Clock::now() + timeout;
    while (!requested()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        pollfd entry{impl_->readEnd, POLLIN, 0};
        poll(&entry, 1, pollTimeout(deadline));
    }
    return true;
}

namespace {

class SocketConnection final : public Connection {
public:
    explicit SocketConnection(FileDescriptor fd) : fd_(std::move(fd)) {}

    // Once in the client's receive queue the answer is the client's: closing this end does
    // not take it back, so there is nothing more to wait for.
    bool writeMessage(std::string_view bytes, const StopSignal& stop) override {
        return sendMessage(fd_.get(), bytes, Clock::now() + kAnswerTakeLimit, &stop,
                           kAnswerTakeLimitAfterStop) == 0;
    }

private:
    FileDescriptor fd_;
};

// Reads the requests of every connected client side by side, so that a client that says
// nothing delays nobody; hands them out one at a time in the order they arrived. Runs on
// the pipe loop's thread only: while the loop serves a request, newcomers wait in the
// socket's backlog.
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

    ReceiveResult nextRequest(const StopSignal& stop) override {
        for (;;) {
            if (stop.requested()) {
                return {};
            }
            if (auto request = takeArrived()) {
                return std::move(*request);
            }
            while (!waiting_.empty() && waiting_.front().deadline <= Clock::now()) {
                waiting_.pop_front(); // silent too long
            }
            if (auto failure = pollOnce(stop)) {
                return std::move(*failure);
            }
        }
    }

private:
    struct Waiting {
        FileDescriptor fd;
        Clock::time_point deadline; // for its request
        Caller caller;
    };
    struct Arrived {
        FileDescriptor fd;
        std::string bytes;
        Caller caller;
    };

    std::size_t openClients() const { return waiting_.size() + arrived_.size(); }

    // A request whose client has left meanwhile (it gave up waiting) is not carried out.
    std::optional<ReceiveResult> takeArrived() {
        while (!arrived_.empty()) {
            Arrived next = std::move(arrived_.front());
            arrived_.pop_front();
            if (peerGone(next.fd.get())) {
                continue;
            }
            ReceiveResult result;
            result.outcome = ReceiveResult::Outcome::Received;
            result.connection = std::make_unique<SocketConnection>(std::move(next.fd));
            result.requestBytes = std::move(next.bytes);
            result.caller = std::move(next.caller);
            return result;
        }
        return std::nullopt;
    }

    // One wait for anything to do: a client, a request, the stop or a request's deadline.
    std::optional<ReceiveResult> pollOnce(const StopSignal& stop) {
        const bool mayAccept = openClients() < kOpenClientLimit || !waiting_.empty();
        entries_.clear();
        entries_.push_back({stop.impl().readEnd, POLLIN, 0});
        entries_.push_back({mayAccept ? fd_.get() : -1, POLLIN, 0});
        for (const auto& client : waiting_) {
            entries_.push_back({client.fd.get(), POLLIN, 0});
        }
        const int timeout = waiting_.empty() ? -1 : pollTimeout(waiting_.front().deadline);
        if (poll(entries_.data(), entries_.size(), timeout) < 0) {
            if (errno == EINTR) {
                return std::nullopt;
            }
            return failure("poll");
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            if (entries_[2 + i].revents == 0 || !readRequest(waiting_[i])) {
                if (kept != i) {
                    waiting_[kept] = std::move(waiting_[i]);
                }
                ++kept;
            }
        }
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(kept), waiting_.end());
        if (entries_[1].revents != 0) {
            return acceptOne();
        }
        return std::nullopt;
    }

    // False while the client's request is still to come; true once it has arrived or the
    // client is dropped (gone, an empty or over-long message).
    bool readRequest(Waiting& client) {
        std::string buffer(kRequestReadLimit, '\0');
        const auto received = receiveMessage(client.fd.get(), buffer.data(), kRequestReadLimit);
        if (received.length < 0 && received.error == EAGAIN) {
            return false;
        }
        if (received.length > 0 && !received.truncated) {
            buffer.resize(static_cast<std::size_t>(received.length));
            arrived_.push_back({std::move(client.fd), std::move(buffer), std::move(client.caller)});
        }
        return true;
    }

    // One client per wake-up (the poll reports the next at once). Its request is read
    // straight away: it has usually been sent by then, which saves a wait.
    std::optional<ReceiveResult> acceptOne() {
        // Every place taken by a request (some may have just arrived): newcomers wait in
        // the backlog until one has been served.
        if (openClients() >= kOpenClientLimit && waiting_.empty()) {
            return std::nullopt;
        }
        int client;
        do {
            client = accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        } while (client < 0 && (errno == EINTR || errno == ECONNABORTED));
        if (client < 0) {
            if (errno == EAGAIN) {
                return std::nullopt;
            }
            return failure("accept");
        }
        if (openClients() >= kOpenClientLimit) {
            waiting_.pop_front(); // the one silent the longest
        }
        Waiting waiting{FileDescriptor(client), Clock::now() + kRequestTimeLimit,
                        posix::socketCaller(client)};
        if (!readRequest(waiting)) {
            waiting_.push_back(std::move(waiting));
        }
        return std::nullopt;
    }

    static ReceiveResult failure(const char* call) {
        ReceiveResult result;
        result.outcome = ReceiveResult::Outcome::Failed;
        result.errorCode = static_cast<std::uint32_t>(errno);
        result.failureText =
            std::string(call) + " failed. Error=" + std::to_string(result.errorCode);
        return result;
    }

    FileDescriptor fd_;
    std::string path_;
    dev_t device_;
    ino_t inode_;
    std::deque<Waiting> waiting_; // connected, request still to come; oldest first
    std::deque<Arrived> arrived_; // requests read and not yet handed out; in arrival order
    std::vector<pollfd> entries_; // of the last poll, kept for its capacity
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
    FileDescriptor probe(newClientSocket());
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

// 0660 with the service's group, so that its members can connect; owner only when that
// group does not exist.
void restrictSocketAccess(const std::string& path) {
    const auto group = posix::serviceGroupId();
    if (group && chown(path.c_str(), static_cast<uid_t>(-1), *group) == 0) {
        chmod(path.c_str(), 0660);
    } else {
        chmod(path.c_str(), 0600);
    }
}

// A folder made here lets in the service's group only (owner only without it): the socket's
// owner is the service's own account when it cannot make it root's, so the folder's group
// carries the rule too.
int createSocketFolder(const std::filesystem::path& folder) {
    const auto group = posix::serviceGroupId();
    if (mkdir(folder.c_str(), 0700) != 0) {
        return errno == EEXIST ? 0 : errno;
    }
    if (group && chown(folder.c_str(), static_cast<uid_t>(-1), *group) == 0) {
        chmod(folder.c_str(), 0750);
    }
    return 0;
}

} // namespace

std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error) {
    const auto address = socketAddress(endpointName);
    if (!address) {
        return failListen(error, ENAMETOOLONG, "socket path is empty or too long");
    }
    const auto folder = std::filesystem::path(endpointName).parent_path();
    if (const int made = folder.empty() ? 0 : createSocketFolder(folder); made != 0) {
        return failListen(error, made, "cannot create the socket's folder " + folder.native());
    }
    if (const int stale = clearStaleSocket(endpointName, *address); stale != 0) {
        return failListen(error, stale,
                          stale == EADDRINUSE
                              ? "another server is listening on " + endpointName
                              : "cannot replace " + endpointName + ": " + std::strerror(stale));
    }
    FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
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
    if (::listen(fd.get(), kBacklog) != 0) {
        const int listenError = errno;
        unlink(endpointName.c_str());
        return failListen(error, listenError, "cannot listen on " + endpointName);
    }
    return std::make_unique<SocketListener>(fd.release(), endpointName, identity);
}

void wakeListener(const std::string& endpointName) {
    const auto address = socketAddress(endpointName);
    FileDescriptor fd(newClientSocket());
    if (address && fd.get() >= 0) {
        connectTo(fd.get(), *address);
    }
}

ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes,
                        std::chrono::milliseconds answerTimeLimit, const ServerCheck& checkServer) {
    const auto deadline = Clock::now() + answerTimeLimit;
    ExchangeResult result;
    const auto address = socketAddress(endpointName);
    if (!address) {
        result.errorCode = kErrorFileNotFound;
        return result;
    }
    FileDescriptor fd(newClientSocket());
    if (fd.get() < 0 || connectTo(fd.get(), *address) != 0) {
        result.errorCode = clientError(errno);
        return result;
    }
    if (checkServer) {
        ucred server{};
        socklen_t size = sizeof server;
        if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &server, &size) != 0) {
            result.errorCode = clientError(errno);
            return result;
        }
        if (const auto refused = checkServer(static_cast<std::uint32_t>(server.pid));
            refused != 0) {
            result.errorCode = refused;
            return result;
        }
    }
    result.stage = ExchangeResult::Stage::Write;
    if (const int error = sendMessage(fd.get(), requestBytes, deadline); error != 0) {
        result.errorCode = error == ETIMEDOUT ? kErrorTimeout : clientError(error);
        return result;
    }
    result.stage = ExchangeResult::Stage::Read;
    if (!waitReady(fd.get(), POLLIN, deadline)) {
        result.errorCode = kErrorTimeout;
        return result;
    }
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

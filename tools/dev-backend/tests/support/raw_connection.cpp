/*
 * Speaks HTTP over a bare loopback TCP socket. The constructor connects to the port taken from the
 * base URL, and send writes every byte or reports failure. A read gathers bytes into buffer_ until
 * the buffer holds a whole head and its Content-Length body, and any extra bytes stay for the next
 * answer. Every wait runs against one deadline fixed when the call starts, so a silent server
 * gives a zero-status answer instead of a hung test.
 */
#include "raw_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace zuvo::devbackend::test {

RawConnection::RawConnection(const std::string& baseUrl) {
    const std::size_t colon = baseUrl.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(baseUrl.substr(colon + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A send into a server that stopped reading gives up instead of blocking the test.
    const timeval sendLimit{10, 0};
    if (socket_ < 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit) != 0 ||
        ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to " + baseUrl);
    }
}

// The moved-from object gets -1, so its destructor does not close the socket that this object now
// owns.
RawConnection::RawConnection(RawConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), buffer_(std::move(other.buffer_)) {}

RawConnection::~RawConnection() {
    if (socket_ >= 0)
        ::close(socket_);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would kill the test process. A partial send loops on the remaining bytes.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool RawConnection::readMore(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd descriptor{socket_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char chunk[16 * 1024];
    const ssize_t count = ::recv(socket_, chunk, sizeof chunk, 0);
    if (count <= 0)
        return false;
    buffer_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

RawAnswer RawConnection::receive(std::chrono::milliseconds wait) {
    return read(wait, true);
}

RawAnswer RawConnection::receiveHeadOnly(std::chrono::milliseconds wait) {
    return read(wait, false);
}

RawAnswer RawConnection::read(std::chrono::milliseconds wait, bool withBody) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore(deadline))
            return {};
    }
    RawAnswer answer;
    answer.head = buffer_.substr(0, headEnd);
    // The status is the three characters after the first space, so "HTTP/1.1 404 Not Found" gives
    // 404.
    answer.status = std::stoi(answer.head.substr(answer.head.find(' ') + 1, 3));
    std::size_t length = 0;
    // 16 is the length of "Content-Length: ", and the match is case-sensitive. Without that field,
    // or for a head-only read, the body length is zero.
    if (const std::size_t field = answer.head.find("Content-Length: ");
        withBody && field != std::string::npos) {
        length = std::stoul(answer.head.substr(field + 16));
    }
    while (buffer_.size() < headEnd + 4 + length) {
        if (!readMore(deadline))
            return {};
    }
    answer.body = buffer_.substr(headEnd + 4, length);
    // Only this answer's bytes are dropped, so a next answer that has already arrived stays
    // buffered.
    buffer_.erase(0, headEnd + 4 + length);
    return answer;
}

bool RawConnection::closedByServer(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{socket_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (::poll(&descriptor, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
            return false;
        char chunk[4096];
        const ssize_t count = ::recv(socket_, chunk, sizeof chunk, 0);
        // A recv of zero means end of stream. Data that still arrives is thrown away, and polling
        // goes on until the deadline.
        if (count <= 0)
            return true;
    }
    return false;
}

} // namespace zuvo::devbackend::test

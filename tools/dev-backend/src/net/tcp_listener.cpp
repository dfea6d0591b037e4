/*
 * Resolves the host and port, and listens on the first resolved address that binds. It records the
 * port actually bound, which for a requested port of 0 is the one the kernel chose. accept waits
 * in poll on both the listener and the stop signal, so raising the stop ends the wait without a
 * connection. Each accepted socket comes back non-blocking with Nagle's algorithm off, paired with
 * the caller's address as text.
 */
#include "net/tcp_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace zuvo::devbackend {
namespace {

constexpr int kBacklog = 128;

// Tries the resolved addresses in order and keeps the first socket that both binds and listens.
// Sockets that fail close when their UniqueFd goes out of scope. An empty result means no address
// worked.
UniqueFd bindFirst(const addrinfo* candidates) {
    for (const addrinfo* candidate = candidates; candidate; candidate = candidate->ai_next) {
        UniqueFd socket(::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC,
                                 candidate->ai_protocol));
        if (!socket)
            continue;
        // SO_REUSEADDR lets a restarted server bind the same port while earlier connections are
        // still in TIME_WAIT.
        const int on = 1;
        ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (candidate->ai_family == AF_INET6) {
            // "::" serves IPv4 callers too.
            const int off = 0;
            ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        }
        if (::bind(socket.get(), candidate->ai_addr, candidate->ai_addrlen) == 0 &&
            ::listen(socket.get(), kBacklog) == 0) {
            return socket;
        }
    }
    return {};
}

// Reads back the bound address and returns -1 on failure. The constructor refuses any port that is
// not positive.
int boundPort(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// The caller's address as text; IPv4 callers of a dual-stack socket read as plain IPv4.
std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        // A v4-mapped IPv6 address holds the IPv4 address in its last four bytes, starting at byte
        // 12.
        if (IN6_IS_ADDR_V4MAPPED(&ip))
            return inet_ntop(AF_INET, &ip.s6_addr[12], text, sizeof text) ? text : "";
        return inet_ntop(AF_INET6, &ip, text, sizeof text) ? text : "";
    }
    const in_addr& ip = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
    return inet_ntop(AF_INET, &ip, text, sizeof text) ? text : "";
}

} // namespace

TcpListener::TcpListener(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* candidates = nullptr;
    // An out-of-range port skips resolution entirely, which leaves socket_ empty and ends in the
    // exception below. AI_NUMERICSERV stops getaddrinfo from looking up the port text as a service
    // name.
    const std::string service = std::to_string(port);
    // An empty host is passed as null, which together with AI_PASSIVE gives the wildcard address.
    if (port >= 0 && port <= 65535 &&
        ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints,
                      &candidates) == 0) {
        socket_ = bindFirst(candidates);
        ::freeaddrinfo(candidates);
    }
    if (socket_)
        port_ = boundPort(socket_.get());
    if (!socket_ || port_ <= 0)
        throw std::runtime_error("cannot listen on " + host + ":" + service);
}

std::optional<AcceptedConnection> TcpListener::accept(const StopSignal& stop) {
    while (!stop.raised()) {
        pollfd descriptors[] = {{socket_.get(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
        // Loops back on a poll error, a raised stop, or a wakeup without a readable listener. The
        // while condition ends the loop once the stop is raised.
        if (::poll(descriptors, 2, -1) < 0 || descriptors[1].revents != 0 ||
            descriptors[0].revents == 0) {
            continue;
        }
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        UniqueFd socket(::accept4(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length,
                                  SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket) {
            // Out of descriptors: give the connections being served a moment to end instead of
            // spinning on a listener that stays readable.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // Headers and body leave in one write, but a kept-alive connection must not wait for
        // the peer's delayed acknowledgement either.
        const int on = 1;
        ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return AcceptedConnection{std::move(socket), addressText(address)};
    }
    return std::nullopt;
}

} // namespace zuvo::devbackend

/*
 * Wraps one libmnl rtnetlink socket that both sends requests and hears multicast groups, and
 * bounds every wait with a WaitLimit through waitFor. The socket is non-blocking, so waiting
 * happens only in poll and never in recvfrom. request stamps a message with a fresh sequence
 * number and asks for an acknowledgement. It then reads datagrams, drops anything not from the
 * kernel or not matching that sequence and port, and hands data messages to the handler until an
 * NLMSG_ERROR or NLMSG_DONE ends the answer. receive serves group sockets: it waits for the first
 * datagram, then drains whatever else is already queued.
 */
#include "route-helper/netlink_socket.h"

#include "route-helper/helper_error.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <libmnl/libmnl.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace zuvo::route_helper {

namespace {

// Reads errno, so it must run right after the failing call, before anything else can change errno.
[[noreturn]] void systemFailure(const char* what) {
    throw HelperError(ExitCode::SystemFailure, std::string(what) + ": " + std::strerror(errno));
}

// The text of an extended acknowledgement (NLMSGERR_ATTR_MSG), when the kernel sent one.
std::string extendedAckText(const nlmsghdr* message) {
    // Attributes follow the nlmsgerr only when the kernel set this flag, which needs
    // NETLINK_EXT_ACK on the socket; otherwise there is no text to find.
    if (!(message->nlmsg_flags & NLM_F_ACK_TLVS)) {
        return {};
    }
    const auto* error = static_cast<const nlmsgerr*>(mnl_nlmsg_get_payload(message));
    // Without NLM_F_CAPPED the kernel echoes the whole request after the nlmsgerr, so its payload
    // is skipped too. For example, a 40-byte request gives 16 + 20 + (40 - 16) = 60.
    std::size_t offset = sizeof(nlmsghdr) + sizeof(nlmsgerr);
    if (!(message->nlmsg_flags & NLM_F_CAPPED)) {
        offset += error->msg.nlmsg_len - sizeof(nlmsghdr);
    }
    // An offset at or past the end means the acknowledgement carries no attributes.
    if (offset >= message->nlmsg_len) {
        return {};
    }
    std::string text;
    const auto* bytes = reinterpret_cast<const char*>(message);
    mnl_attr_parse_payload(
        bytes + offset, message->nlmsg_len - offset,
        [](const nlattr* attribute, void* data) {
            // Only a NUL-terminated string of the message type is taken, so a malformed attribute
            // leaves the text empty.
            if (mnl_attr_get_type(attribute) == NLMSGERR_ATTR_MSG &&
                mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) >= 0) {
                *static_cast<std::string*>(data) = mnl_attr_get_str(attribute);
            }
            return MNL_CB_OK;
        },
        &text);
    return text;
}

// One datagram that the kernel sent (any other sender's is dropped: processes may write to
// our port too). Returns its length, 0 for a dropped one, or -1 with errno set.
ssize_t receiveFromKernel(int fd, std::vector<char>& buffer) {
    sockaddr_nl sender{};
    socklen_t senderLength = sizeof sender;
    // With MSG_TRUNC the result is the datagram's full length even when it did not fit, which lets
    // the check below spot a truncated one and drop it.
    const ssize_t got = recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (got < 0) {
        return -1;
    }
    // A port id of 0 in the sender's address means the kernel. A datagram longer than the buffer
    // was cut short and cannot be parsed.
    if (senderLength != sizeof sender || sender.nl_pid != 0 ||
        static_cast<std::size_t>(got) > buffer.size()) {
        return 0;
    }
    return got;
}

} // namespace

NetlinkSocket::NetlinkSocket(unsigned groups) {
    // Non-blocking: a read with nothing queued fails with EAGAIN, which request and receive both
    // handle, instead of hanging.
    socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket_ == nullptr) {
        systemFailure("netlink socket");
    }
    // The option results are not checked. Without EXT_ACK the answer simply has no text, and
    // without CAP_ACK the echoed request is skipped in extendedAckText.
    int on = 1;
    // Errors come back with the kernel's reason and without a copy of the whole request.
    mnl_socket_setsockopt(socket_, NETLINK_EXT_ACK, &on, sizeof on);
    mnl_socket_setsockopt(socket_, NETLINK_CAP_ACK, &on, sizeof on);
    // The kernel picks the port id. It is read back below, because every answer to this socket
    // must carry it.
    if (mnl_socket_bind(socket_, groups, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(socket_);
        systemFailure("netlink bind");
    }
    portId_ = mnl_socket_get_portid(socket_);
    // Each request pre-increments this before sending, so the first request uses the seed plus
    // one. Wrap-around is plain uint32 arithmetic.
    sequence_ = static_cast<std::uint32_t>(time(nullptr));
}

NetlinkSocket::~NetlinkSocket() {
    mnl_socket_close(socket_);
}

int NetlinkSocket::fd() const {
    return mnl_socket_get_fd(socket_);
}

NetlinkSocket::Answer NetlinkSocket::request(nlmsghdr* request, const MessageHandler& onMessage,
                                             const WaitLimit& limit) {
    // NLM_F_ACK makes even a request without data end with an NLMSG_ERROR, whose error is 0 on
    // success. That message is what ends the loop below.
    request->nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
    request->nlmsg_seq = ++sequence_;
    if (mnl_socket_sendto(socket_, request, request->nlmsg_len) < 0) {
        systemFailure("netlink send");
    }
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    for (;;) {
        // Polling again on each pass keeps retries after EAGAIN or EINTR within the same deadline.
        if (!waitFor(fd(), POLLIN, limit)) {
            throw HelperError(ExitCode::KernelRefused, "the kernel did not answer in time");
        }
        const ssize_t got = receiveFromKernel(fd(), buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (got < 0) {
            systemFailure("netlink receive");
        }
        // receiveFromKernel returned at most the buffer size here, so the length fits in an int. A
        // dropped datagram (0) walks no messages at all.
        int left = static_cast<int>(got);
        for (auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data());
             mnl_nlmsg_ok(message, left); message = mnl_nlmsg_next(message, &left)) {
            // Anything that does not answer this request is a late answer to an earlier one.
            if (message->nlmsg_seq != request->nlmsg_seq || message->nlmsg_pid != portId_) {
                continue;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                // An error message too short to hold an nlmsgerr is reported as EBADMSG rather
                // than read past its end.
                if (message->nlmsg_len < mnl_nlmsg_size(sizeof(nlmsgerr))) {
                    return {EBADMSG, {}};
                }
                const auto* error = static_cast<const nlmsgerr*>(mnl_nlmsg_get_payload(message));
                // The kernel sends 0 or a negative errno, so negating it gives Answer.error as 0
                // or a positive errno. For example, -EEXIST becomes EEXIST.
                return {-error->error, extendedAckText(message)};
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                int status = 0;
                // A dump's end may carry a negative int status. When it does not, the answer
                // counts as success.
                if (mnl_nlmsg_get_payload_len(message) >= sizeof status) {
                    std::memcpy(&status, mnl_nlmsg_get_payload(message), sizeof status);
                }
                return {-status, {}};
            }
            if (message->nlmsg_type != NLMSG_NOOP) {
                onMessage(message);
            }
        }
    }
}

// Unlike request, no sequence or port is matched here, because group messages answer nothing this
// socket asked.
bool NetlinkSocket::receive(const MessageHandler& onMessage, const WaitLimit& limit) {
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    bool heard = false;
    for (;;) {
        // Once something has arrived there is no second poll: the next non-blocking read either
        // finds more or fails with EAGAIN, which ends the call.
        if (!heard && !waitFor(fd(), POLLIN, limit)) {
            return false;
        }
        const ssize_t got = receiveFromKernel(fd(), buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            if (heard) {
                return true;
            }
            // A wake-up without data before any message: go back to the poll, which still honours
            // the limit.
            continue;
        }
        // ENOBUFS means the socket's receive queue overflowed and messages were lost.
        if (got < 0 && errno == ENOBUFS) {
            return true;
        }
        if (got < 0) {
            systemFailure("netlink receive");
        }
        heard = true;
        int left = static_cast<int>(got);
        for (auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data());
             mnl_nlmsg_ok(message, left); message = mnl_nlmsg_next(message, &left)) {
            // Types below NLMSG_MIN_TYPE are netlink control messages, such as NOOP, ERROR, DONE
            // and OVERRUN, and are not passed on.
            if (message->nlmsg_type >= NLMSG_MIN_TYPE) {
                onMessage(message);
            }
        }
    }
}

} // namespace zuvo::route_helper

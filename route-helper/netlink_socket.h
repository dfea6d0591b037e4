#pragma once

#include "route-helper/wait_limit.h"

#include <cstdint>
#include <functional>
#include <linux/netlink.h>
#include <string>

struct mnl_socket;

namespace zuvo::route_helper {

// One rtnetlink socket (libmnl). Every request asks for the kernel's acknowledgement and
// waits for it within its limit: a kernel that does not answer is a failure, never a hang.
class NetlinkSocket {
public:
    using MessageHandler = std::function<void(const nlmsghdr*)>;

    // `groups`: the multicast groups to hear (RTMGRP_*), 0 for a socket that only asks.
    explicit NetlinkSocket(unsigned groups = 0);
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int fd() const;

    struct Answer {
        int error = 0;             // 0, or the errno the kernel answered with
        std::string kernelMessage; // the kernel's own explanation, when it gave one
    };

    // Sends `request` (in a buffer of at least MNL_SOCKET_BUFFER_SIZE bytes) and hands every
    // message of the answer to `onMessage` until the acknowledgement (or a dump's end).
    // Throws HelperError(KernelRefused) when no acknowledgement came within the limit.
    Answer request(nlmsghdr* request, const MessageHandler& onMessage, const WaitLimit& limit);

    // For a socket that hears groups: hands whatever arrives to `onMessage`, waiting up to the
    // limit for the first message. False when nothing came in time; true also when messages
    // were lost (the caller then asks again rather than trusting what it heard).
    bool receive(const MessageHandler& onMessage, const WaitLimit& limit);

private:
    mnl_socket* socket_ = nullptr;
    std::uint32_t portId_ = 0;
    std::uint32_t sequence_ = 0;
};

} // namespace zuvo::route_helper

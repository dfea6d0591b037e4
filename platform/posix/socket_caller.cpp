#include "platform/posix/socket_caller.h"

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace zuvo::platform::posix {

namespace {

// The kernel's own bound (NGROUPS_MAX); a longer answer is not believed.
constexpr std::size_t kGroupLimit = 65536;

// The supplementary groups the client held when it connected: the kernel checked the
// socket's mode against these, so the service judges by the same.
std::vector<gid_t> peerGroups(int fd) {
    std::vector<gid_t> groups(32);
    for (;;) {
        socklen_t size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) == 0) {
            groups.resize(size / sizeof(gid_t));
            return groups;
        }
        const std::size_t needed = size / sizeof(gid_t);
        if (errno != ERANGE || needed <= groups.size() || needed > kGroupLimit) {
            // Kernels before 4.13 cannot tell: only the primary group then counts.
            return {};
        }
        groups.resize(needed);
    }
}

} // namespace

Caller socketCaller(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return {};
    }
    Caller caller;
    caller.processId = static_cast<std::uint32_t>(credentials.pid);
    caller.account = std::to_string(credentials.uid);
    caller.logonSession = caller.account;
    caller.administrator = credentials.uid == 0;
    caller.groupIds.push_back(credentials.gid);
    for (const gid_t group : peerGroups(fd)) {
        if (group != credentials.gid) {
            caller.groupIds.push_back(group);
        }
    }
    return caller;
}

} // namespace zuvo::platform::posix

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuvo::platform {

// Who sent one request to the service, as the endpoint learnt it from the system when the
// client connected (never from anything the client says).
struct Caller {
    std::uint32_t processId = 0;
    // POSIX: the user id in decimal; Windows: the account's SID string.
    std::string account;
    // Callers in one logon session share this. POSIX: the user id in decimal; Windows: the
    // logon session of the client's token.
    std::string logonSession;
    // POSIX: root; Windows: a member of Administrators, or LocalSystem.
    bool administrator = false;
    // POSIX: the groups the client's process holds, the primary one first. Empty on Windows.
    std::vector<std::uint32_t> groupIds;
    // Windows: the program file of the client's process (UTF-8), as the system recorded it
    // when the process started; empty on POSIX, or when it cannot be read.
    std::string image;

    // False when the endpoint could not tell who the client is; such a client is refused.
    bool known() const { return !account.empty(); }
};

} // namespace zuvo::platform

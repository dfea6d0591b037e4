#pragma once

// POSIX only: clients of the service that run as another user, in a forked child.

#include "platform/ipc.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zuvo::test_support {

// Who the child becomes: user, primary group and supplementary groups. None of them needs an
// entry in the user or group database.
struct UserIdentity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// Only root can become another user; tests skip without it.
bool canRunAsOtherUsers();

// Runs `work` in a child running as `identity`; its result is the child's exit code (-1 when
// the child could not become that user or did not end in two minutes, when it is killed).
int runAs(const UserIdentity& identity, const std::function<int()>& work);

// One exchange with the endpoint from a child running as `identity`. The child is always
// reaped (killed if it has not answered in two minutes).
platform::ipc::ExchangeResult exchangeAs(const UserIdentity& identity, const std::string& endpoint,
                                         std::string_view requestBytes);

// The answer's text (UTF-8, without its terminating NUL) of a request sent as `identity`;
// nullopt when no answer came.
std::optional<std::string> requestAs(const UserIdentity& identity, const std::string& endpoint,
                                     std::string_view text);

} // namespace zuvo::test_support

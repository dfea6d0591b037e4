/*
 * Resolves a server host to its addresses. An IP literal is returned at once; a name goes to
 * getaddrinfo on a detached thread while the caller waits on an eventfd under a WaitLimit. The
 * thread and the caller share the Lookup through a shared_ptr, so a thread left behind after a
 * timeout still writes into memory that is alive. The mutex orders the thread's write of status
 * and addresses before the caller's read, and the eventfd write tells the caller both are set.
 */
#include "route-helper/host_resolver.h"

#include "platform/posix/file_descriptor.h"
#include "route-helper/helper_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>

namespace zuvo::route_helper {

namespace {

// `done` is a nonblocking eventfd; resolveHost throws SystemFailure when it could not be created,
// before any thread starts.
struct Lookup {
    std::mutex mutex;
    int status = 0;
    std::vector<IpAddress> addresses;
    platform::posix::FileDescriptor done{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

void runLookup(const std::string& host, Lookup& lookup) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &results);
    std::vector<IpAddress> addresses;
    // Testing status in the condition means a failed lookup never walks `results`.
    for (const auto* entry = results; status == 0 && entry != nullptr; entry = entry->ai_next) {
        std::optional<IpAddress> address;
        // The length checks keep the casts below inside the buffer getaddrinfo returned; entries
        // of other families are skipped.
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            address = IpAddress::fromBytes(
                IpAddress::Family::V4, &reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr);
        } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
            address = IpAddress::fromBytes(
                IpAddress::Family::V6, &reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        }
        // An address listed twice is kept once, and once kMaxServerAddresses distinct addresses
        // are kept the rest are dropped.
        if (address && addresses.size() < kMaxServerAddresses &&
            std::find(addresses.begin(), addresses.end(), *address) == addresses.end()) {
            addresses.push_back(*address);
        }
    }
    if (results != nullptr) {
        freeaddrinfo(results);
    }
    const std::lock_guard lock(lookup.mutex);
    lookup.status = status;
    lookup.addresses = std::move(addresses);
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes `done` readable, which ends the caller's waitFor.
    [[maybe_unused]] const auto ignored = write(lookup.done.get(), &one, sizeof one);
}

} // namespace

std::vector<IpAddress> resolveHost(const std::string& host, const WaitLimit& limit) {
    // A literal never reaches the name service, so no thread is started for it.
    if (const auto literal = IpAddress::parse(host)) {
        return {*literal};
    }
    auto lookup = std::make_shared<Lookup>();
    if (!lookup->done) {
        throw HelperError(ExitCode::SystemFailure, std::string("eventfd: ") + std::strerror(errno));
    }
    // getaddrinfo cannot be given a time limit or be interrupted: it runs on a thread of its
    // own that is left behind when the limit or a stop comes first (the helper then ends).
    std::thread([host, lookup] { runLookup(host, *lookup); }).detach();
    if (!waitFor(lookup->done.get(), POLLIN, limit)) {
        throw HelperError(ExitCode::HostNotResolved, "no answer for " + host + " in time");
    }
    const std::lock_guard lock(lookup->mutex);
    // A nonzero status is a getaddrinfo error code, which is why gai_strerror turns it into text.
    if (lookup->status != 0) {
        throw HelperError(ExitCode::HostNotResolved,
                          "cannot resolve " + host + ": " + gai_strerror(lookup->status));
    }
    if (lookup->addresses.empty()) {
        throw HelperError(ExitCode::HostNotResolved, host + " has no IPv4 or IPv6 address");
    }
    return lookup->addresses;
}

} // namespace zuvo::route_helper

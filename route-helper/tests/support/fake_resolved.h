#pragma once

#include "platform/posix/file_descriptor.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zuvo::route_helper::testing {

// A D-Bus daemon of the test's own (the session configuration on a socket in a temporary
// folder), standing in for the system bus.
class PrivateBus {
public:
    PrivateBus(); // returns once the bus accepts connections
    ~PrivateBus();

    const std::string& address() const { return address_; }

private:
    test_support::TempDir folder_;
    std::string address_;
    std::optional<platform::Process> daemon_;
};

// systemd-resolved's link methods on a private bus, recording each call as a line:
//   "SetLinkDNS 4 1.1.1.1 8.8.8.8", "SetLinkDomains 4 ~.", "SetLinkDefaultRoute 4 yes",
//   "RevertLink 4". With `refuseDns`, SetLinkDNS answers access denied, as resolved does for a
// caller without the right.
class FakeResolved {
public:
    FakeResolved(const std::string& busAddress, bool refuseDns);
    ~FakeResolved();

    std::vector<std::string> calls() const;

private:
    friend struct FakeResolvedAccess;

    void serve(const std::string& busAddress);
    void stopServing();
    void record(std::string call);

    bool refuseDns_;
    std::promise<std::string> ready_; // empty once serving, else why it could not
    platform::posix::FileDescriptor stop_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::thread thread_;
};

} // namespace zuvo::route_helper::testing

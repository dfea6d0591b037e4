#pragma once

#include <QCoroTask>
#include <chrono>
#include <memory>
#include <stop_token>

// Whether a physical network adapter is up, asked of the operating system off the GUI thread.
// When the system cannot tell, the connectivity state decides, and when that cannot tell
// either the answer is "up": a check that knows nothing must not stop a working VPN.
class PhysicalNetworkCheck {
public:
    explicit PhysicalNetworkCheck(std::chrono::milliseconds queryLimit);
    // Stops a query still running.
    ~PhysicalNetworkCheck();
    PhysicalNetworkCheck(const PhysicalNetworkCheck&) = delete;
    PhysicalNetworkCheck& operator=(const PhysicalNetworkCheck&) = delete;

    QCoro::Task<bool> hasPhysicalNetworkUp() const;

private:
    std::chrono::milliseconds queryLimit_;
    std::stop_source stop_;
};

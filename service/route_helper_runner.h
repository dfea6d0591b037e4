#pragma once

#include "service/route_helper_operations.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::service {

class ServiceLog;

// Runs the route helper as a hidden child and reports its exit code; a helper still running
// after the time-out is killed and reported as kTimeoutCode.
class RouteHelperRunner final : public RouteHelperOperations {
public:
    struct Settings {
        std::string helperPath;
        std::string workingDirectory;
        std::chrono::milliseconds timeout{70000};
    };

    static constexpr std::uint32_t kTimeoutCode = 1460;

    RouteHelperRunner(Settings settings, ServiceLog& log);

    OperationResult runRouteHelper(std::string_view verb, std::u16string_view host) override;

    // ok exactly when the process ran to its end within the time-out and exited with 0.
    OperationResult runHiddenProcess(const std::string& executable,
                                     std::vector<std::string> arguments,
                                     std::chrono::milliseconds timeout);

private:
    Settings settings_;
    ServiceLog& log_;
};

} // namespace zuvo::service

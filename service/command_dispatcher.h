#pragma once

#include <string>
#include <string_view>

namespace zuvo::service {

class EngineSupervisor;
class RouteHelperRunner;
class ServiceLog;

// Turns one request line into one answer line; every request gets an answer.
class CommandDispatcher {
public:
    CommandDispatcher(EngineSupervisor& engine, RouteHelperRunner& routeHelper, ServiceLog& log);

    std::u16string handleCommand(std::u16string_view request);

private:
    std::u16string dispatch(std::u16string_view action, std::u16string_view rest, bool& logAnswer);

    EngineSupervisor& engine_;
    RouteHelperRunner& routeHelper_;
    ServiceLog& log_;
};

} // namespace zuvo::service

#pragma once

#include <string>
#include <string_view>

namespace zuvo::service {

class EngineOperations;
class RouteHelperOperations;
class ServiceLog;

// Turns one request line into one answer line; every request gets an answer.
class CommandDispatcher {
public:
    CommandDispatcher(EngineOperations& engine, RouteHelperOperations& routeHelper,
                      ServiceLog& log);

    std::u16string handleCommand(std::u16string_view request);

private:
    std::u16string dispatch(std::u16string_view action, std::u16string_view rest, bool& logAnswer);

    EngineOperations& engine_;
    RouteHelperOperations& routeHelper_;
    ServiceLog& log_;
};

} // namespace zuvo::service

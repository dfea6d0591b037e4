#pragma once

#include "platform/caller.h"
#include "service/engine_owner_rule.h"

#include <string>
#include <string_view>

namespace zuvo::service {

class CallerAdmission;
class EngineOperations;
class RouteHelperOperations;
class ServiceLog;

// Turns one request line into one answer line; every request gets an answer. A caller the
// admission rule refuses, or one that would stop, replace or re-route another session's
// engine, is answered access denied (kAccessDenied) and logged.
class CommandDispatcher {
public:
    static constexpr std::uint32_t kAccessDenied = 5;

    CommandDispatcher(EngineOperations& engine, RouteHelperOperations& routeHelper,
                      const CallerAdmission& admission, ServiceLog& log);

    std::u16string handleCommand(std::u16string_view request, const platform::Caller& caller);

private:
    std::u16string dispatch(std::u16string_view action, std::u16string_view rest,
                            const platform::Caller& caller, bool& logAnswer);
    // Applies the engine owner rule to an action that changes the engine or its routes.
    bool mayChangeEngine(std::u16string_view action, const platform::Caller& caller,
                         bool engineRunning);

    EngineOperations& engine_;
    RouteHelperOperations& routeHelper_;
    const CallerAdmission& admission_;
    ServiceLog& log_;
    EngineOwnerRule owner_;
};

} // namespace zuvo::service

#pragma once

#include "service/operation_result.h"

#include <string_view>

namespace zuvo::service {

// What the dispatcher asks of the route helper. RouteHelperRunner runs the real helper;
// tests and fuzzing put a stand-in behind the same call.
class RouteHelperOperations {
public:
    virtual ~RouteHelperOperations() = default;

    // `verb` is "start" or "stop"; the host reaches the helper as exactly one argument.
    virtual OperationResult runRouteHelper(std::string_view verb, std::u16string_view host) = 0;
};

} // namespace zuvo::service

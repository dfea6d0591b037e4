#pragma once

#include "clock.h"
#include "domain/audit_trail.h"
#include "domain/token_service.h"
#include "domain/traffic_meter.h"
#include "security/login_throttle.h"
#include "security/password_hasher.h"
#include "storage/database.h"

#include <string>
#include <vector>

namespace zuvo::devbackend {

// The services every route works with. One instance lives as long as the server.
struct BackendContext {
    Database& database;
    const Clock& clock;
    PasswordHasher passwords;
    TokenService tokens;
    LoginThrottle loginThrottle;
    TrafficMeter traffic;
    AuditTrail audit;
    // Scheme, host and port the backend is reached at; set once the listener is bound.
    std::string publicBaseUrl;
    // Where a checkout may send the browser back to, besides publicBaseUrl (BackendConfig).
    std::vector<std::string> returnOrigins;
};

} // namespace zuvo::devbackend

#pragma once

namespace zuvo::devbackend {

class Router;
struct BackendContext;

// Each area adds its routes to the router; the handlers share the backend's services.
void registerAuthRoutes(Router& router, BackendContext& backend);
void registerUserRoutes(Router& router, BackendContext& backend);
void registerDeviceRoutes(Router& router, BackendContext& backend);
void registerServerRoutes(Router& router, BackendContext& backend);
void registerPlanRoutes(Router& router, BackendContext& backend);
void registerCheckoutRoutes(Router& router, BackendContext& backend);
void registerAdminUserRoutes(Router& router, BackendContext& backend);
void registerAdminDeviceRoutes(Router& router, BackendContext& backend);
void registerAdminServerRoutes(Router& router, BackendContext& backend);
void registerAdminPlanRoutes(Router& router, BackendContext& backend);
void registerAdminAuditRoutes(Router& router, BackendContext& backend);
// "/cdn-cgi/trace" of the main listener: key=value lines with the caller's address.
void registerTraceRoute(Router& router);
// "/" of the second probe listener: the caller's address as text.
void registerAddressProbeRoute(Router& router);

} // namespace zuvo::devbackend

#pragma once

namespace zuvo::service {

class ServiceRuntime;

// The service control manager's shell around ServiceRuntime: ServiceMain, the control
// handler and the status it reports.
class ServiceHost {
public:
    // Connects to the service control manager and blocks until the service has stopped.
    // False when the process was not started by it.
    static bool runUnderServiceManager(ServiceRuntime& runtime);
};

} // namespace zuvo::service

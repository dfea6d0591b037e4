// Process entry of the Windows service. Started by anything but the service control manager
// it logs why and exits with 1 without printing anything.
#include "service/service_runtime.h"
#include "service/windows/service_host.h"

int main() {
    using namespace zuvo;
    service::ServiceRuntime runtime(service::ServiceSettings::fromEnvironment());
    if (!service::ServiceHost::runUnderServiceManager(runtime)) {
        runtime.log().writeServiceLog("This executable must be run as a Windows Service.");
        return 1;
    }
    return 0;
}

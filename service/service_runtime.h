#pragma once

#include "platform/ipc.h"
#include "service/caller_admission.h"
#include "service/command_dispatcher.h"
#include "service/engine_supervisor.h"
#include "service/route_helper_runner.h"
#include "service/service_log.h"
#include "service/service_settings.h"

#include <functional>
#include <memory>

namespace zuvo::service {

// The service without its host: what the service manager (Windows) or the foreground daemon
// (POSIX) runs between start and stop. Hosts stay thin shells over it.
class ServiceRuntime {
public:
    // `admission` decides who may ask (the system's rule unless a test host says otherwise).
    explicit ServiceRuntime(ServiceSettings settings,
                            std::unique_ptr<CallerAdmission> admission = systemCallerAdmission());

    ServiceLog& log() { return log_; }
    const ServiceSettings& settings() const { return settings_; }

    // Opens the endpoint, calls `reportRunning`, serves until `stop` is raised, then stops
    // the engine. False (and `error` filled) when the endpoint cannot be opened.
    bool run(const platform::ipc::StopSignal& stop, const std::function<void()>& reportRunning,
             platform::ipc::ListenError* error = nullptr);

    // The stop control: raises `stop` and wakes a loop that waits for a client.
    void requestStop(platform::ipc::StopSignal& stop);

private:
    ServiceSettings settings_;
    ServiceLog log_;
    EngineSupervisor engine_;
    RouteHelperRunner routeHelper_;
    std::unique_ptr<CallerAdmission> admission_;
    CommandDispatcher dispatcher_;
};

} // namespace zuvo::service

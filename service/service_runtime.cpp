/*
 * Ties the service's parts together and runs them between start and stop. The engine supervisor
 * and the route-helper runner write to the one ServiceLog, and the dispatcher borrows the engine,
 * the helper and the admission rule. run opens the endpoint, readies the folders, serves until the
 * stop signal is raised, then stops the engine. requestStop is the other thread's half of that
 * stop.
 */
#include "service/service_runtime.h"

#include "service/pipe_server.h"

namespace zuvo::service {

// Members are built in declaration order, so log_ reads settings_ after it is moved in, and
// dispatcher_ takes *admission_ only after admission_ holds the moved pointer.
ServiceRuntime::ServiceRuntime(ServiceSettings settings, std::unique_ptr<CallerAdmission> admission)
    : settings_(std::move(settings)), log_(settings_.logFile, settings_.logSizeLimit),
      engine_({settings_.enginePath, settings_.dataFolder, settings_.privateFolder,
               settings_.workingDirectory},
              log_),
      routeHelper_(
          {settings_.routeHelperPath, settings_.workingDirectory, settings_.routeHelperTimeout},
          log_),
      admission_(std::move(admission)), dispatcher_(engine_, routeHelper_, *admission_, log_) {}

bool ServiceRuntime::run(const platform::ipc::StopSignal& stop,
                         const std::function<void()>& reportRunning,
                         platform::ipc::ListenError* error) {
    auto listener = platform::ipc::listen(settings_.endpointName, error);
    if (!listener) {
        return false;
    }
    log_.writeServiceLog(std::string(kServiceName) + " started.");
    reportRunning();
    engine_.prepareDataFolder();
    // A leftover engine is looked for only once the private folder, where its record lives, is
    // prepared without error.
    if (engine_.preparePrivateFolder() == 0) {
        engine_.stopLeftoverEngine();
    }
    engine_.setStopSignal(&stop);
    PipeServer(*listener, dispatcher_, log_).runPipeServer(stop);
    engine_.setStopSignal(nullptr);
    engine_.stopEngine();
    listener.reset();
    log_.writeServiceLog(std::string(kServiceName) + " stopped.");
    return true;
}

void ServiceRuntime::requestStop(platform::ipc::StopSignal& stop) {
    log_.writeServiceLog("Service stop requested.");
    stop.request();
    platform::ipc::wakeListener(settings_.endpointName);
}

} // namespace zuvo::service

#include "service/route_helper_runner.h"

#include "platform/process.h"
#include "platform/utf.h"
#include "service/service_log.h"

namespace zuvo::service {

RouteHelperRunner::RouteHelperRunner(Settings settings, ServiceLog& log)
    : settings_(std::move(settings)), log_(log) {}

OperationResult RouteHelperRunner::runRouteHelper(std::string_view verb, std::u16string_view host) {
    return runHiddenProcess(settings_.helperPath, {std::string(verb), platform::utf16ToUtf8(host)},
                            settings_.timeout);
}

OperationResult RouteHelperRunner::runHiddenProcess(const std::string& executable,
                                                    std::vector<std::string> arguments,
                                                    std::chrono::milliseconds timeout) {
    platform::SpawnRequest request;
    request.executable = executable;
    request.arguments = std::move(arguments);
    request.workingDirectory = settings_.workingDirectory;
    // It changes the machine's routes, so it keeps the service's privileges. On Windows it
    // runs in the service's job like the engine; the Linux helper is left to finish, as one cut
    // short would leave routes without the state file that lets a stop remove them.
#ifdef _WIN32
    request.endsWithParent = true;
#endif

    platform::SpawnFailure failure;
    auto process = platform::Process::spawn(request, &failure);
    if (!process) {
        log_.writeServiceLog(std::string(platform::kSpawnFunctionName) +
                             " failed. Error=" + std::to_string(failure.errorCode));
        return {false, failure.errorCode};
    }
    if (!process->waitForExit(timeout)) {
        process->kill();
        log_.writeServiceLog("Process timeout.");
        return {false, kTimeoutCode};
    }
    const auto query = process->exitCode();
    return {query.ok && query.code == 0, query.code};
}

} // namespace zuvo::service

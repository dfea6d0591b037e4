/*
 * Connects the process to the Windows service control manager and drives ServiceRuntime from it.
 * runUnderServiceManager stores the runtime in the one shared HostState and blocks in the
 * dispatcher, which calls serviceMain. serviceMain registers controlHandler, reports start
 * pending, creates the StopSignal and runs the runtime through serve, which reports running
 * through a callback. serve publishes the signal under stopLock, so a stop control arriving on the
 * handler's thread reaches it only while it exists.
 */
#include "service/windows/service_host.h"

#include "service/service_runtime.h"

#include <windows.h>
#include <mutex>

namespace zuvo::service {

namespace {

constexpr DWORD kPendingWaitHint = 3000;
constexpr wchar_t kServiceNameW[] = L"ZuvoVPNService";

// The service manager calls plain functions; they reach the runtime through this state.
struct HostState {
    ServiceRuntime* runtime = nullptr;
    SERVICE_STATUS_HANDLE statusHandle = nullptr;
    SERVICE_STATUS status{};
    std::mutex stopLock;                       // guards `stop` against the control handler
    platform::ipc::StopSignal* stop = nullptr; // null once the service has ended
};

HostState host;

void setStatus(DWORD state, DWORD win32ExitCode, DWORD waitHint) {
    host.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    host.status.dwCurrentState = state;
    // Stop is refused only while start is pending; every later status, stopped included, accepts
    // it.
    host.status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
    host.status.dwWin32ExitCode = win32ExitCode;
    host.status.dwServiceSpecificExitCode = 0;
    host.status.dwCheckPoint = 0;
    host.status.dwWaitHint = waitHint;
    SetServiceStatus(host.statusHandle, &host.status);
}

void raiseStop(ServiceRuntime& runtime) {
    const std::lock_guard guard(host.stopLock);
    // Null means the signal is not yet published or already withdrawn; the request is then only
    // logged.
    if (host.stop != nullptr) {
        runtime.requestStop(*host.stop);
    } else {
        runtime.log().writeServiceLog("Service stop requested.");
    }
}

DWORD WINAPI controlHandler(DWORD control, DWORD, LPVOID, LPVOID) {
    if (control == SERVICE_CONTROL_STOP) {
        // Stop pending is reported before the stop is raised, with the same 3000 ms hint as start.
        setStatus(SERVICE_STOP_PENDING, NO_ERROR, kPendingWaitHint);
        raiseStop(*host.runtime);
    }
    return NO_ERROR;
}

// Runs the runtime with `stop` published to the control path until the loop ends.
bool serve(ServiceRuntime& runtime, platform::ipc::StopSignal& stop,
           const std::function<void()>& reportRunning) {
    {
        const std::lock_guard guard(host.stopLock);
        host.stop = &stop;
    }
    const bool served = runtime.run(stop, reportRunning);
    // Cleared under the lock before returning, so the handler cannot use the signal after
    // serviceMain's block destroys it.
    const std::lock_guard guard(host.stopLock);
    host.stop = nullptr;
    return served;
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    host.statusHandle = RegisterServiceCtrlHandlerExW(kServiceNameW, controlHandler, nullptr);
    if (host.statusHandle == nullptr) {
        return;
    }
    setStatus(SERVICE_START_PENDING, NO_ERROR, kPendingWaitHint);
    {
        platform::ipc::StopSignal stop;
        if (!stop.valid()) {
            // The signal's creation error becomes the exit code reported with the stopped state.
            setStatus(SERVICE_STOPPED, stop.creationError(), 0);
            return;
        }
        serve(*host.runtime, stop, [] { setStatus(SERVICE_RUNNING, NO_ERROR, 0); });
    }
    setStatus(SERVICE_STOPPED, NO_ERROR, 0);
}

} // namespace

bool ServiceHost::runUnderServiceManager(ServiceRuntime& runtime) {
    host.runtime = &runtime;
    SERVICE_TABLE_ENTRYW table[] = {{const_cast<LPWSTR>(kServiceNameW), serviceMain},
                                    {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) != FALSE;
}

} // namespace zuvo::service

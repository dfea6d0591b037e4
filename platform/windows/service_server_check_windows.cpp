/*
 * Builds an ipc::ServerCheck that accepts a server process only when it is the one the named
 * Windows service runs in right now. The returned callable asks the service control manager on
 * each call through runningServiceProcess, so a restarted service is checked against its new
 * process id. It returns 0 for a match, ERROR_ACCESS_DENIED for any other process, and otherwise
 * the Windows error that stopped the query.
 */
#include "platform/service_server_check.h"
#include "platform/utf.h"

#include <windows.h>

namespace zuvo::platform {

namespace {

struct ServiceHandleCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

// The process id of the running service; 0 with `error` set when it does not run or cannot
// be asked.
DWORD runningServiceProcess(const std::wstring& name, DWORD* error) {
    // Connect and query-status rights are all that is asked, so the lookup works without rights to
    // change the service.
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        *error = GetLastError();
        return 0;
    }
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) {
        *error = GetLastError();
        return 0;
    }
    SERVICE_STATUS_PROCESS status{};
    DWORD size = 0;
    if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO,
                              reinterpret_cast<BYTE*>(&status), sizeof status, &size)) {
        *error = GetLastError();
        return 0;
    }
    // A service that is starting, stopping or paused counts as not running, as does a running one
    // that reports process id 0.
    if (status.dwCurrentState != SERVICE_RUNNING || status.dwProcessId == 0) {
        *error = ERROR_SERVICE_NOT_ACTIVE;
        return 0;
    }
    return status.dwProcessId;
}

} // namespace

ipc::ServerCheck serviceServerCheck(std::string serviceName) {
    const auto units = utf8ToUtf16(serviceName);
    // The name is converted to UTF-16 once, here, and the callable keeps its own copy.
    return [name = std::wstring(units.begin(), units.end())](std::uint32_t server) {
        DWORD error = ERROR_SUCCESS;
        const DWORD expected = runningServiceProcess(name, &error);
        if (expected == 0) {
            return std::uint32_t(error);
        }
        return expected == server ? std::uint32_t(0) : std::uint32_t(ERROR_ACCESS_DENIED);
    };
}

} // namespace zuvo::platform

// The service runtime in the foreground, stopped through a named event instead of the
// service control manager, so tests can run many services side by side. A test build
// executable only: the shipped service runs under the service control manager or not at all.
// It admits the program ZUVO_VPN_CLIENT_IMAGE names (the test that starts it) in place of the
// installed client; the rule that judges callers is the shipped one.
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/service_runtime.h"
#include "service/windows/installed_client_admission.h"

#include <windows.h>
#include <atomic>
#include <cstdio>
#include <thread>

int main() {
    using namespace zuvo;
    const auto stopEventName = platform::environmentValue("ZUVO_VPN_STOP_EVENT");
    if (!stopEventName || stopEventName->empty()) {
        std::fputs("ZUVO_VPN_STOP_EVENT names the event that stops this service\n", stderr);
        return 2;
    }
    const auto name = platform::utf8ToUtf16(*stopEventName);
    HANDLE stopEvent = CreateEventW(nullptr, TRUE, FALSE, reinterpret_cast<LPCWSTR>(name.c_str()));
    if (stopEvent == nullptr) {
        return 1;
    }
    const auto client = platform::environmentValue("ZUVO_VPN_CLIENT_IMAGE");
    service::ServiceRuntime runtime(service::ServiceSettings::fromEnvironment(),
                                    client ? std::make_unique<service::InstalledClientAdmission>(
                                                 platform::pathFromUtf8(*client))
                                           : service::systemCallerAdmission());
    platform::ipc::StopSignal stop;
    std::atomic<bool> ended{false};
    std::thread control([&] {
        WaitForSingleObject(stopEvent, INFINITE);
        if (!ended) {
            runtime.requestStop(stop);
        }
    });
    const bool served = stop.valid() && runtime.run(stop, [] {});
    ended = true;
    SetEvent(stopEvent); // releases the control thread when the loop ended on its own
    control.join();
    CloseHandle(stopEvent);
    return served ? 0 : 1;
}

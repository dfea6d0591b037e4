// Foreground daemon: serves until SIGTERM, SIGINT or SIGHUP, then stops the engine.
#include "service/service_runtime.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main() {
    using namespace zuvo;
    // Stop signals are taken by one waiting thread, so the pipe loop is never interrupted
    // halfway; children get the default dispositions back (see Process::spawn).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        sigaddset(&stopSignals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    service::ServiceRuntime runtime(service::ServiceSettings::fromEnvironment());
    platform::ipc::StopSignal stop;
    std::thread control([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (received != SIGUSR1) {
            runtime.requestStop(stop);
        }
    });

    platform::ipc::ListenError error;
    const bool served = runtime.run(
        stop, [] {}, &error);
    if (!stop.requested()) {
        // The loop ended on its own (the endpoint could not be opened): release the waiter.
        pthread_kill(control.native_handle(), SIGUSR1);
    }
    control.join();
    if (!served) {
        runtime.log().writeServiceLog("Cannot open the endpoint: " + error.what);
        std::fprintf(stderr, "%s: %s\n", service::kServiceName, error.what.c_str());
        return 1;
    }
    return 0;
}

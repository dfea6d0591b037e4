#pragma once

#include "app_root.h"
#include "client/host/host_window.h"
#include "client/host/native_channels.h"

#include <chrono>
#include <memory>

namespace zuvo::host {

// The client program: the native ends of the two channels, the UI module started on them, and
// the window that shows it. Create the application object (a GuardedApplication) first.
class ClientProgram {
public:
    struct Options {
        // The command line after the program name, in order; it reaches the UI module.
        QStringList arguments;
        VpnProvider::Options vpn;
        std::chrono::milliseconds channelStopGrace = channel::ChannelThread::kStopGrace;
    };

    // Throws std::runtime_error when the UI cannot be created.
    explicit ClientProgram(Options options);
    // tearDown()
    ~ClientProgram();
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    AppRoot& ui() const { return *ui_; }
    HostWindow& window() const { return *window_; }
    NativeChannels& channels() { return channels_; }

    // Shows the window and runs the event loop until it is closed, then tears down. Returns
    // the event loop's exit code.
    int exec();

    // In this order: the views go, so nothing starts new work; the channels close (calls still
    // waiting are answered at once, one blocked on the service after the stop grace); the work
    // those answers wake up ends for a moment; then the holders go. The engine and the routes
    // belong to the service and stay as they are. Idempotent.
    void tearDown();

private:
    std::chrono::milliseconds channelStopGrace_;
    NativeChannels channels_;
    std::unique_ptr<AppRoot> ui_;
    std::unique_ptr<HostWindow> window_;
    bool tornDown_ = false;
};

} // namespace zuvo::host

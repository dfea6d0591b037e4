#pragma once

#include "channel/channel_thread.h"
#include "channel/method_channel.h"

#include <chrono>

namespace zuvo::host {

// The client program's native ends of the two method channels, "v2ray" and
// "device_identity", on the one channel thread that runs their handlers.
class NativeChannels {
public:
    NativeChannels();
    // close()
    ~NativeChannels();
    NativeChannels(const NativeChannels&) = delete;
    NativeChannels& operator=(const NativeChannels&) = delete;

    channel::ChannelRegistry& registry() { return registry_; }

    // Stops the channel thread: calls still queued are answered "CHANNEL_CLOSED" at once, and
    // one blocked on the service gets that answer after `grace` and is left behind to end on
    // its own. The engine and the routes belong to the service and are not touched.
    // Idempotent.
    void close(std::chrono::milliseconds grace = channel::ChannelThread::kStopGrace);

private:
    channel::ChannelThread thread_;
    channel::ChannelRegistry registry_;
};

} // namespace zuvo::host

/*
 * Builds the registry on the channel thread and registers the v2ray and device identity handlers.
 * close and destruction both stop that thread.
 */
#include "client/host/native_channels.h"

#include "client/device_identity_channel.h"
#include "client/v2ray_channel_handler.h"

namespace zuvo::host {

NativeChannels::NativeChannels() : registry_(thread_) {
    client::registerV2rayChannel(registry_);
    client::registerDeviceIdentityChannel(registry_);
}

NativeChannels::~NativeChannels() {
    close();
}

void NativeChannels::close(std::chrono::milliseconds grace) {
    thread_.stop(grace);
}

} // namespace zuvo::host

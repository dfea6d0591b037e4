/*
 * Serves the device identity channel. The handler answers its one supported method with the
 * machine identifier, or with an UNAVAILABLE error when that cannot be read, and registration
 * binds it to the channel name.
 */
#include "client/device_identity_channel.h"

#include "client/machine_id.h"

namespace zuvo::client {

void handleDeviceIdentityCall(const channel::MethodCall& call,
                              std::unique_ptr<channel::MethodResult> result) {
    if (call.method != "getWindowsDeviceId") {
        result->notImplemented();
        return;
    }
    if (auto id = readMachineId()) {
        result->success(std::move(*id));
        return;
    }
    result->error("UNAVAILABLE", "Failed to get MachineGuid");
}

void registerDeviceIdentityChannel(channel::ChannelRegistry& registry) {
    registry.setHandler(kDeviceIdentityChannel, &handleDeviceIdentityCall);
}

} // namespace zuvo::client

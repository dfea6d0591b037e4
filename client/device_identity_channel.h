#pragma once

#include "channel/method_channel.h"

#include <memory>

namespace zuvo::client {

inline constexpr const char* kDeviceIdentityChannel = "device_identity";

// "getWindowsDeviceId" answers the machine identifier as text, or the error "UNAVAILABLE";
// every other method is not implemented.
void handleDeviceIdentityCall(const channel::MethodCall& call,
                              std::unique_ptr<channel::MethodResult> result);

void registerDeviceIdentityChannel(channel::ChannelRegistry& registry);

} // namespace zuvo::client

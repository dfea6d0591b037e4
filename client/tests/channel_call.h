#pragma once

#include "channel/method_channel.h"

#include <future>
#include <string>

namespace zuvo::client {

// Calls through the registry like the UI does and waits for the one reply.
inline channel::Reply callChannel(channel::ChannelRegistry& registry, const std::string& name,
                                  const std::string& method, nlohmann::json arguments = nullptr) {
    auto promise = std::make_shared<std::promise<channel::Reply>>();
    auto reply = promise->get_future();
    registry.invoke(name, {method, std::move(arguments)},
                    [promise](channel::Reply r) { promise->set_value(std::move(r)); });
    return reply.get();
}

} // namespace zuvo::client

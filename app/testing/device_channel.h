/*
 * Installs a scripted "device_identity" handler on a new channel registry and makes that registry
 * NativeChannel's for the object's lifetime. Each call bumps a shared counter and answers
 * according to Answer. Destruction clears NativeChannel's registry to null. With two instances
 * alive, the second replaces the first's registry, and destroying either clears it for both.
 */
#pragma once

#include "channel/channel_thread.h"
#include "channel/method_channel.h"
#include "services/native_channel.h"

#include <atomic>
#include <memory>

namespace zuvo::test {

// A real channel registry whose "device_identity" handler answers as a test scripts it,
// and counts the calls it gets.
struct DeviceChannel {
    enum class Answer { machineId, emptyId, channelError, notText };

    // Declared before the registry, so the thread is built first and destroyed last.
    std::unique_ptr<channel::ChannelThread> thread = std::make_unique<channel::ChannelThread>();
    std::unique_ptr<channel::ChannelRegistry> registry =
        std::make_unique<channel::ChannelRegistry>(*thread);
    // Shared with the handler, so the test reads the same count the handler raises.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    // The default identifier ends in a space, so callers receive untrimmed text.
    explicit DeviceChannel(Answer answer,
                           std::string machineId = "6F9619FF-8B86-D011-B42D-00C04FC964FF ") {
        NativeChannel::setRegistry(registry.get());
        registry->setHandler("device_identity", [answer, machineId, calls = calls](
                                                    const channel::MethodCall&,
                                                    std::unique_ptr<channel::MethodResult> result) {
            ++*calls;
            switch (answer) {
            case Answer::machineId:
                return result->success(machineId);
            case Answer::emptyId:
                // Whitespace only, with no identifier.
                return result->success("  ");
            case Answer::channelError:
                return result->error("UNAVAILABLE", "Failed to get MachineGuid");
            case Answer::notText:
                // An integer where text is expected.
                return result->success(42);
            }
        });
    }

    ~DeviceChannel() { NativeChannel::setRegistry(nullptr); }
};

} // namespace zuvo::test

#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

// Qt-free method channels between the UI module and the native side of the client program.
// Values are nlohmann::json (null, bool, integer, real, text, list, map). Every call gets
// exactly one reply; handlers run on the channel thread, never on the caller's thread.
namespace zuvo::channel {

struct MethodCall {
    std::string method;
    nlohmann::json arguments; // null when the caller passed none
};

struct ChannelError {
    std::string code;
    std::string message;
    nlohmann::json details; // null when absent
};

struct NotImplemented {};

// The channel has no handler (the native side never registered it).
struct MissingHandler {
    std::string channel;
    std::string method;
};

using Reply = std::variant<nlohmann::json, ChannelError, NotImplemented, MissingHandler>;

// Handed to a handler; the first answer wins, later ones are ignored, and a result destroyed
// without an answer replies NotImplemented so no caller waits forever.
class MethodResult {
public:
    virtual ~MethodResult() = default;
    virtual void success(nlohmann::json value) = 0;
    virtual void error(std::string code, std::string message, nlohmann::json details = nullptr) = 0;
    virtual void notImplemented() = 0;
};

using MethodHandler = std::function<void(const MethodCall&, std::unique_ptr<MethodResult>)>;
using ReplyCallback = std::function<void(Reply)>;

class ChannelThread;

// Named channels sharing one channel thread (see channel_thread.h). Thread-safe.
class ChannelRegistry {
public:
    // Calls run on `thread`; the registry may outlive it.
    explicit ChannelRegistry(const ChannelThread& thread);
    ~ChannelRegistry();
    ChannelRegistry(const ChannelRegistry&) = delete;
    ChannelRegistry& operator=(const ChannelRegistry&) = delete;

    // Replaces any handler of that name; nullptr removes it.
    void setHandler(const std::string& channel, MethodHandler handler);

    // Queues the call on the channel thread and returns at once. The callback runs exactly
    // once, on the channel thread; callers that need their own thread re-post from there.
    // The channel thread's stop answers the error "CHANNEL_CLOSED" on the stopping thread to
    // every call still queued, and to the one in progress when it gives up waiting for it
    // (whose own late answer is dropped); a call made after the stop, or after the thread has
    // gone, gets it at once on the caller's thread. A handler that throws answers
    // "NATIVE_HANDLER_FAILED" with the exception's text.
    void invoke(const std::string& channel, MethodCall call, ReplyCallback onReply);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zuvo::channel

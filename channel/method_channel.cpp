#include "channel/method_channel.h"

#include "channel/channel_thread.h"

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace zuvo::channel {
namespace {

void deliver(const ReplyCallback& onReply, Reply reply) {
    // The callback belongs to the caller; its failure must not cost the channel thread.
    try {
        onReply(std::move(reply));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "method channel: reply callback failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "method channel: reply callback failed\n");
    }
}

// The single answer of one call. Shared by the call's task and its MethodResult, which a
// handler may keep and answer later from another thread.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder(ChannelThread::Poster poster, ReplyCallback onReply)
        : poster_(std::move(poster)), onReply_(std::move(onReply)) {}

    void answer(Reply reply) {
        {
            std::lock_guard lock(mutex_);
            if (answered_) {
                return;
            }
            answered_ = true;
            reply_ = std::move(reply);
        }
        if (poster_.isCurrent()) {
            deliverOnce();
            return;
        }
        // Posted back to the channel thread; a stop that drops the delivery makes it itself.
        auto delivery = [self = shared_from_this()] {
            self->deliverOnce();
        };
        if (!poster_.post(delivery, delivery)) {
            // The channel thread is gone; answering here beats never answering.
            deliverOnce();
        }
    }

    void enterHandler() {
        std::lock_guard lock(mutex_);
        inHandler_ = true;
    }

    // A result dropped while its handler still runs is answered once the handler has
    // returned, so that an exception escaping the handler can still report itself.
    void leaveHandler() {
        bool dropped = false;
        {
            std::lock_guard lock(mutex_);
            inHandler_ = false;
            dropped = droppedInHandler_;
        }
        if (dropped) {
            answer(NotImplemented{});
        }
    }

    void resultDropped() {
        {
            std::lock_guard lock(mutex_);
            if (answered_) {
                return;
            }
            if (inHandler_) {
                droppedInHandler_ = true;
                return;
            }
        }
        answer(NotImplemented{});
    }

private:
    // The delivery may be both run and dropped by a stop; the reply goes out once.
    void deliverOnce() {
        ReplyCallback onReply;
        std::optional<Reply> reply;
        {
            std::lock_guard lock(mutex_);
            onReply = std::exchange(onReply_, nullptr);
            reply = std::exchange(reply_, std::nullopt);
        }
        if (onReply && reply) {
            deliver(onReply, std::move(*reply));
        }
    }

    ChannelThread::Poster poster_;
    std::mutex mutex_;
    ReplyCallback onReply_;
    std::optional<Reply> reply_; // between the answer and its delivery
    bool answered_ = false;
    bool inHandler_ = false;
    bool droppedInHandler_ = false;
};

class ResponderResult final : public MethodResult {
public:
    explicit ResponderResult(std::shared_ptr<Responder> responder)
        : responder_(std::move(responder)) {}
    ~ResponderResult() override { responder_->resultDropped(); }
    ResponderResult(const ResponderResult&) = delete;
    ResponderResult& operator=(const ResponderResult&) = delete;

    void success(nlohmann::json value) override { responder_->answer(std::move(value)); }
    void error(std::string code, std::string message, nlohmann::json details) override {
        responder_->answer(ChannelError{std::move(code), std::move(message), std::move(details)});
    }
    void notImplemented() override { responder_->answer(NotImplemented{}); }

private:
    std::shared_ptr<Responder> responder_;
};

} // namespace

struct ChannelRegistry::Impl {
    // Shared with queued calls, so a call still finds its handler when the registry has gone.
    struct Handlers {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<const MethodHandler>, std::less<>> byChannel;

        std::shared_ptr<const MethodHandler> find(const std::string& channel) {
            std::lock_guard lock(mutex);
            auto it = byChannel.find(channel);
            return it == byChannel.end() ? nullptr : it->second;
        }
    };

    explicit Impl(ChannelThread::Poster poster) : poster(std::move(poster)) {}

    ChannelThread::Poster poster; // outlives the thread safely, unlike a reference to it
    std::shared_ptr<Handlers> handlers = std::make_shared<Handlers>();
};

ChannelRegistry::ChannelRegistry(const ChannelThread& thread)
    : impl_(std::make_unique<Impl>(thread.poster())) {}

ChannelRegistry::~ChannelRegistry() = default;

void ChannelRegistry::setHandler(const std::string& channel, MethodHandler handler) {
    std::lock_guard lock(impl_->handlers->mutex);
    if (handler) {
        impl_->handlers->byChannel[channel] =
            std::make_shared<const MethodHandler>(std::move(handler));
    } else {
        impl_->handlers->byChannel.erase(channel);
    }
}

void ChannelRegistry::invoke(const std::string& channel, MethodCall call, ReplyCallback onReply) {
    auto responder = std::make_shared<Responder>(impl_->poster, std::move(onReply));
    auto run = [handlers = impl_->handlers, channel, call = std::move(call), responder] {
        auto handler = handlers->find(channel);
        if (!handler) {
            responder->answer(MissingHandler{channel, call.method});
            return;
        }
        responder->enterHandler();
        try {
            (*handler)(call, std::make_unique<ResponderResult>(responder));
        } catch (const std::exception& e) {
            responder->answer(ChannelError{"NATIVE_HANDLER_FAILED", e.what(), nullptr});
        } catch (...) {
            responder->answer(
                ChannelError{"NATIVE_HANDLER_FAILED", "Native handler failed", nullptr});
        }
        responder->leaveHandler();
    };
    auto close = [responder] {
        responder->answer(
            ChannelError{"CHANNEL_CLOSED", "The native channel thread has stopped", nullptr});
    };
    if (!impl_->poster.post(std::move(run), close)) {
        close();
    }
}

} // namespace zuvo::channel

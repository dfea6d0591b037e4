#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace zuvo::channel {

// One dedicated thread that runs posted tasks one after another, in the order they were
// posted. Native channel handlers run here so that a long service exchange (a route-helper
// run takes up to 70 s) never blocks the thread that called.
class ChannelThread {
public:
    using Task = std::function<void()>;

    // Posts to the thread and stays safe to use after the thread has gone: posting then
    // fails instead of touching freed state.
    class Poster {
    public:
        bool post(Task task) const;
        bool isCurrent() const;

    private:
        friend class ChannelThread;
        struct Queue;
        explicit Poster(std::weak_ptr<Queue> queue) : queue_(std::move(queue)) {}
        std::weak_ptr<Queue> queue_;
    };

    ChannelThread();
    // Runs the tasks already queued, then joins (see stop()).
    ~ChannelThread();
    ChannelThread(const ChannelThread&) = delete;
    ChannelThread& operator=(const ChannelThread&) = delete;

    // Queues a task. Returns false, dropping the task, once stop() has begun.
    bool post(Task task);

    // True when called on the channel thread itself.
    bool isCurrent() const;

    Poster poster() const;

    // Refuses new tasks, runs every task queued before, then ends the thread so that every
    // queued call still gets its answer. Idempotent. Must not be called on the channel thread.
    void stop();

private:
    std::shared_ptr<Poster::Queue> queue_;
    std::thread thread_;
};

} // namespace zuvo::channel

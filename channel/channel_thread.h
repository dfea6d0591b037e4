#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace zuvo::channel {

// One dedicated thread that runs posted tasks one after another, in the order they were
// posted. Native channel handlers run here so that a long service exchange (a route-helper
// run takes up to 70 s) never blocks the thread that called.
//
// The thread never holds its owner: stop() does not wait for a task blocked on a peer but
// leaves it to finish on its own, after its poster may have gone. A task therefore owns or
// shares whatever it uses; a reference to its poster's objects could dangle by then.
class ChannelThread {
public:
    using Task = std::function<void()>;

    // How long stop() waits for the task in progress before leaving it behind.
    static constexpr std::chrono::milliseconds kStopGrace{500};

    // Posts to the thread and stays safe to use after the thread has gone: posting then
    // fails instead of touching freed state.
    class Poster {
    public:
        // Queues `task`. `onDropped` runs instead when stop() drops the task from the queue,
        // or alongside it when stop() gives up waiting for it to end, so it must tolerate the
        // task running at the same time. Returns false, dropping both, once stop() has begun
        // or the thread has gone.
        bool post(Task task, Task onDropped = {}) const;

        // True when called on this poster's channel thread.
        bool isCurrent() const;

    private:
        friend class ChannelThread;
        struct Queue;
        explicit Poster(std::weak_ptr<Queue> queue) : queue_(std::move(queue)) {}
        std::weak_ptr<Queue> queue_;
    };

    ChannelThread();
    // stop()
    ~ChannelThread();
    ChannelThread(const ChannelThread&) = delete;
    ChannelThread& operator=(const ChannelThread&) = delete;

    Poster poster() const;

    // Refuses new tasks and drops the queued ones at once: their `onDropped` runs here, in
    // order. The task in progress gets `grace` to end; after that it is dropped as well and the
    // thread is left to end behind it, unjoined, so neither the caller nor process exit waits
    // for a peer that does not answer. Called on the channel thread itself (by the task in
    // progress), it does not wait for that task. Idempotent; not to be called concurrently
    // with itself.
    void stop(std::chrono::milliseconds grace = kStopGrace);

private:
    std::shared_ptr<Poster::Queue> queue_;
    std::thread thread_;
};

} // namespace zuvo::channel

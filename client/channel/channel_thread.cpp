/*
 * Runs posted tasks one at a time, in posting order, on a single worker thread fed by a shared
 * Queue. ChannelThread and the worker's lambda hold the queue strongly, and each Poster holds it
 * weakly, so a Poster's post fails once both are gone. stop() refuses new tasks, wakes the worker,
 * lets it drain the queue and joins it.
 */
#include "client/channel/channel_thread.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>

namespace zuvo::channel {

struct ChannelThread::Poster::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
    std::thread::id worker;

    bool push(Task task) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                return false;
            }
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
        return true;
    }

    void run() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                // After stop, the worker still pops tasks until the deque is empty.
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (tasks.empty()) {
                    return; // stopping and drained
                }
                // The task runs outside the lock, so a task may post further tasks without
                // deadlock.
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // One failing task must not take the thread, and every later call, down with it.
            try {
                task();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "channel thread: task failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "channel thread: task failed\n");
            }
        }
    }
};

bool ChannelThread::Poster::post(Task task) const {
    // False when the queue is already freed; push also refuses once stopping is set.
    auto queue = queue_.lock();
    return queue && queue->push(std::move(task));
}

bool ChannelThread::Poster::isCurrent() const {
    auto queue = queue_.lock();
    return queue && queue->worker == std::this_thread::get_id();
}

ChannelThread::ChannelThread() : queue_(std::make_shared<Poster::Queue>()) {
    // The lock is held until worker is stored, so the new thread cannot take a task before that.
    std::unique_lock lock(queue_->mutex);
    thread_ = std::thread([queue = queue_] { queue->run(); });
    queue_->worker = thread_.get_id();
}

ChannelThread::~ChannelThread() {
    stop();
}

bool ChannelThread::post(Task task) {
    return queue_->push(std::move(task));
}

bool ChannelThread::isCurrent() const {
    // After join, thread_'s id is the default one and never matches the calling thread.
    return std::this_thread::get_id() == thread_.get_id();
}

ChannelThread::Poster ChannelThread::poster() const {
    return Poster(queue_);
}

void ChannelThread::stop() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->wake.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace zuvo::channel

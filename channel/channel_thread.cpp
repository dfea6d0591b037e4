#include "channel/channel_thread.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace zuvo::channel {
namespace {

// One failing task or drop callback must not take the thread, or stop(), down with it.
void runGuarded(const ChannelThread::Task& task) noexcept {
    if (!task) {
        return;
    }
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "channel thread: task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "channel thread: task failed\n");
    }
}

} // namespace

struct ChannelThread::Poster::Queue {
    struct Job {
        Task task;
        Task onDropped;
    };

    // The queue whose worker is the calling thread; set by that worker alone.
    static thread_local const Queue* served;

    std::mutex mutex;
    std::condition_variable wake; // a job was queued, or the stop came
    std::condition_variable idle; // the job in progress has ended
    std::deque<Job> jobs;
    Task runningOnDropped; // of the job in progress, until it ends or stop() takes it
    bool running = false;
    bool stopping = false;

    bool push(Job job) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                return false;
            }
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
        return true;
    }

    void run() {
        served = this;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) {
                    break; // stop() has taken the queued jobs
                }
                job = std::move(jobs.front());
                jobs.pop_front();
                runningOnDropped = std::move(job.onDropped);
                running = true;
            }
            runGuarded(job.task);
            {
                std::lock_guard lock(mutex);
                running = false;
                job.onDropped = std::exchange(runningOnDropped, nullptr);
            }
            idle.notify_all();
            // The job's captures go here, outside the lock.
        }
        served = nullptr;
    }

    // Marks the stop and hands back the jobs that will never run, oldest first.
    std::vector<Job> close() {
        std::vector<Job> dropped;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            dropped.reserve(jobs.size());
            for (Job& job : jobs) {
                dropped.push_back(std::move(job));
            }
            jobs.clear();
        }
        wake.notify_all();
        return dropped;
    }

    // Waits up to `grace` for the job in progress; when it outlasts that, takes its drop
    // callback. Returns whether the worker is free to be joined.
    bool settle(std::chrono::milliseconds grace, Task& onDropped) {
        std::unique_lock lock(mutex);
        if (idle.wait_for(lock, grace, [this] { return !running; })) {
            return true;
        }
        onDropped = std::exchange(runningOnDropped, nullptr);
        return false;
    }
};

thread_local const ChannelThread::Poster::Queue* ChannelThread::Poster::Queue::served = nullptr;

bool ChannelThread::Poster::post(Task task, Task onDropped) const {
    auto queue = queue_.lock();
    return queue && queue->push({std::move(task), std::move(onDropped)});
}

bool ChannelThread::Poster::isCurrent() const {
    auto queue = queue_.lock();
    return queue && Queue::served == queue.get();
}

ChannelThread::ChannelThread()
    : queue_(std::make_shared<Poster::Queue>()),
      // The worker shares the queue: it may outlive this object (see stop()).
      thread_([queue = queue_] { queue->run(); }) {}

ChannelThread::~ChannelThread() {
    stop();
}

ChannelThread::Poster ChannelThread::poster() const {
    return Poster(queue_);
}

void ChannelThread::stop(std::chrono::milliseconds grace) {
    if (!thread_.joinable()) {
        return;
    }
    for (auto& job : queue_->close()) {
        runGuarded(job.onDropped);
    }
    if (Poster::Queue::served == queue_.get()) {
        thread_.detach(); // the task in progress is our caller; it ends the thread itself
        return;
    }
    Task onDropped;
    if (queue_->settle(grace, onDropped)) {
        thread_.join();
        return;
    }
    runGuarded(onDropped);
    thread_.detach();
}

} // namespace zuvo::channel

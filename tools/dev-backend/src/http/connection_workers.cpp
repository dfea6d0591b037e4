/*
 * Serves accepted connections on a pool of threads that take them from a shared queue under one
 * mutex. trySubmit queues a connection for an idle thread or starts a new one. run waits, serves
 * and may retire, and shutdown stops and joins every thread. A retiring thread moves itself from
 * threads_ to ended_, and the next trySubmit or shutdown joins it outside the lock.
 */
#include "http/connection_workers.h"

#include "log.h"

namespace zuvo::devbackend {

ConnectionWorkers::ConnectionWorkers(Serve serve, std::size_t maxWorkers, std::size_t warmWorkers,
                                     std::chrono::milliseconds quietLifetime)
    : serve_(std::move(serve)), maxWorkers_(maxWorkers), warmWorkers_(warmWorkers),
      quietLifetime_(quietLifetime) {}

ConnectionWorkers::~ConnectionWorkers() {
    shutdown();
}

bool ConnectionWorkers::trySubmit(AcceptedConnection& connection) {
    std::vector<std::thread> ended;
    bool taken = true;
    {
        const std::lock_guard lock(mutex_);
        // Finished threads are collected under the lock but joined only after it is released, so
        // other submitters and workers are not held up meanwhile.
        ended.swap(ended_);
        if (stopping_) {
            taken = false;
        } else if (idle_ > waiting_.size()) {
            waiting_.push_back(std::move(connection));
            wake_.notify_one();
        } else if (threads_.size() < maxWorkers_) {
            waiting_.push_back(std::move(connection));
            // The new thread blocks on the mutex until it is registered here.
            std::thread thread([this] { run(); });
            const std::thread::id id = thread.get_id();
            threads_.emplace(id, std::move(thread));
        } else {
            taken = false;
        }
    }
    for (std::thread& thread : ended)
        thread.join();
    return taken;
}

void ConnectionWorkers::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        // Waits at most quietLifetime_. woken is false only after a timeout with nothing queued
        // and no stop.
        const bool woken =
            wake_.wait_for(lock, quietLifetime_, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (stopping_)
            break;
        if (!woken) {
            // Only threads beyond warmWorkers_ retire on a timeout. For example, with 4 threads
            // and 2 warm, two quiet threads end one after another and the other two keep waiting.
            if (threads_.size() > warmWorkers_)
                break;
            continue;
        }
        AcceptedConnection connection = std::move(waiting_.front());
        waiting_.pop_front();
        // The lock is released while serving so that other threads and submits can go on.
        // Exceptions from serve_ are logged, so the thread survives a failed connection.
        lock.unlock();
        try {
            serve_(std::move(connection));
        } catch (const std::exception& error) {
            logLine(std::string("connection failed: ") + error.what());
        } catch (...) {
            logLine("connection failed");
        }
        lock.lock();
    }
    // Shutdown may have taken the thread object already; then it joins this thread itself.
    if (auto self = threads_.extract(std::this_thread::get_id()))
        ended_.push_back(std::move(self.mapped()));
}

void ConnectionWorkers::shutdown() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued connections are destroyed here without being served.
        waiting_.clear();
        for (auto& [id, thread] : threads_)
            threads.push_back(std::move(thread));
        threads_.clear();
        for (std::thread& thread : ended_)
            threads.push_back(std::move(thread));
        ended_.clear();
    }
    // Idle threads see stopping_ and leave, but threads inside serve_ join only once serve_
    // returns.
    wake_.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace zuvo::devbackend

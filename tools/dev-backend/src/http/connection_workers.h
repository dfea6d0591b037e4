#pragma once

#include "net/tcp_listener.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zuvo::devbackend {

// The threads that serve connections, one connection per thread at a time. A thread is started
// whenever a connection finds none idle, up to a cap, so connections that sit idle or send
// slowly never keep a new one waiting; threads beyond a warm few end after a quiet spell.
class ConnectionWorkers {
public:
    using Serve = std::function<void(AcceptedConnection)>;

    ConnectionWorkers(Serve serve, std::size_t maxWorkers, std::size_t warmWorkers,
                      std::chrono::milliseconds quietLifetime);
    ConnectionWorkers(const ConnectionWorkers&) = delete;
    ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;
    ~ConnectionWorkers();

    // Hands the connection to a thread; false (the connection left with the caller) when every
    // thread is busy and no more may start, or once shut down.
    bool trySubmit(AcceptedConnection& connection);
    // Drops the connections not yet taken and returns once every thread has ended; threads
    // still serving must be made to return by the caller (the server's stop signal).
    void shutdown();

private:
    void run();

    const Serve serve_;
    const std::size_t maxWorkers_;
    const std::size_t warmWorkers_;
    const std::chrono::milliseconds quietLifetime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<AcceptedConnection> waiting_;
    std::unordered_map<std::thread::id, std::thread> threads_;
    std::vector<std::thread> ended_; // threads that have left run() and wait to be joined
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace zuvo::devbackend

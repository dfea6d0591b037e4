#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zuvo::test_support {

// A client of the service's endpoint that misbehaves as a hostile or broken peer would:
// it connects and says nothing, or sends a request and never reads the answer; it keeps
// its end open until destroyed.
class SilentClient {
public:
    // Connects, trying again for up to `patience` while the endpoint is busy or (Windows,
    // between two pipe instances) not there; connected() tells whether it got in.
    explicit SilentClient(const std::string& endpoint,
                          std::chrono::milliseconds patience = std::chrono::seconds(30));
    ~SilentClient();
    SilentClient(const SilentClient&) = delete;
    SilentClient& operator=(const SilentClient&) = delete;

    bool connected() const;
    // Sends one message and reads nothing back.
    bool send(std::string_view bytes);
    // True once the service has dropped the connection, waiting up to `timeout`.
    bool waitUntilDropped(std::chrono::milliseconds timeout);

private:
#ifdef _WIN32
    void* handle_;
#else
    int fd_ = -1;
#endif
};

} // namespace zuvo::test_support

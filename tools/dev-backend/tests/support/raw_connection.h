#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zuvo::devbackend::test {

// One answer as read off the wire; status 0 when none arrived whole.
struct RawAnswer {
    int status = 0;
    std::string head; // status line and header fields
    std::string body;
};

// A TCP connection to a server on 127.0.0.1 that sends exactly the bytes it is given: for the
// requests no well-behaved client sends. Every wait is bounded.
class RawConnection {
public:
    // `baseUrl` as the backend prints it: "http://127.0.0.1:PORT". Throws when it cannot connect.
    explicit RawConnection(const std::string& baseUrl);
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&&) = delete;
    RawConnection(const RawConnection&) = delete;
    ~RawConnection();

    // False once the server has closed the connection (or the send did not finish in time).
    bool send(std::string_view bytes);
    // Reads one answer framed by Content-Length.
    RawAnswer receive(std::chrono::milliseconds wait = std::chrono::seconds(30));
    // Reads the head of an answer that has no body whatever its fields say (one to HEAD).
    RawAnswer receiveHeadOnly(std::chrono::milliseconds wait = std::chrono::seconds(30));
    // True when the server has closed the connection (end of stream within `wait`).
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(30));

private:
    RawAnswer read(std::chrono::milliseconds wait, bool withBody);
    // Appends what arrives to `buffer_`; false at the end of the stream or after `deadline`.
    bool readMore(std::chrono::steady_clock::time_point deadline);

    int socket_ = -1;
    std::string buffer_;
};

} // namespace zuvo::devbackend::test

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The service's local message endpoint: a message-mode named pipe on Windows and a
// SOCK_SEQPACKET Unix socket on POSIX. Both carry the same bytes: one UTF-16LE message per
// direction (see utf.h for the wire form).
namespace zuvo::platform::ipc {

inline constexpr std::size_t kRequestReadLimit = 4094; // bytes the service reads of a request
inline constexpr std::size_t kRequestBufferSize = 4096;
inline constexpr std::size_t kAnswerReadLimit = 8190; // bytes the client reads of an answer
inline constexpr std::size_t kAnswerBufferSize = 8192;

// Windows system error codes the client reports; POSIX maps its failures onto them so the
// texts the UI shows are the same on both back ends.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPipeBusy = 231;
inline constexpr std::uint32_t kErrorMoreData = 234;

// ---- client side -------------------------------------------------------------------------

struct ExchangeResult {
    enum class Stage { Connect, Write, Read, Answered };
    Stage stage = Stage::Connect; // where the exchange ended
    std::uint32_t errorCode = 0;  // system error code of the failed stage
    std::string answerBytes;      // raw bytes read when stage == Answered
};

// One request, one answer: connect, write the message, read at most kAnswerReadLimit bytes,
// close. A read of zero bytes or of an over-long answer ends in Stage::Read.
ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes);

// ---- server side -------------------------------------------------------------------------

class Connection {
public:
    virtual ~Connection() = default;
    // One read of at most maxBytes; nullopt when the read failed, the message was longer
    // than maxBytes, or the peer went away.
    virtual std::optional<std::string> readMessage(std::size_t maxBytes) = 0;
    virtual bool writeMessage(std::string_view bytes) = 0;
};

// Lets another thread end a blocking accept() with no race between testing and waiting.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void request();
    bool requested() const;
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class Listener {
public:
    virtual ~Listener() = default;
    // Waits for the next client. Returns nullptr when the stop signal was raised (at any
    // moment, before or during the wait) or when no client could be taken this round;
    // the caller tests the stop signal and loops.
    virtual std::unique_ptr<Connection> accept(StopSignal& stop) = 0;
};

struct ListenError {
    std::uint32_t code = 0;
    std::string what;
};

// Opens the endpoint for serving. On POSIX this creates the socket's folder (0755), replaces
// a stale socket file, refuses to steal one a live server owns, and sets mode 0660 with the
// group "zuvo-vpn" when it exists (owner only otherwise).
std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error = nullptr);

} // namespace zuvo::platform::ipc

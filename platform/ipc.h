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
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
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

// Lets another thread end a blocking wait with no race between testing and waiting: once
// requested it stays raised, and every wait that includes it returns.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // False when the underlying event could not be created (Windows; `creationError` says
    // why); such a signal can neither be raised nor waited for.
    bool valid() const;
    std::uint32_t creationError() const;

    void request();
    bool requested() const;
    // True when the signal was raised before `timeout` passed.
    bool waitFor(std::chrono::milliseconds timeout) const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class Connection {
public:
    virtual ~Connection() = default; // flushes, disconnects and closes
    // Waits for one message of at most maxBytes. nullopt when the read failed, the message
    // was longer than maxBytes, the peer went away, or the stop signal came first.
    virtual std::optional<std::string> readMessage(std::size_t maxBytes,
                                                   const StopSignal& stop) = 0;
    virtual bool writeMessage(std::string_view bytes) = 0;
};

struct AcceptResult {
    // NoClient: the round ended without a client (one that left at once); loop again.
    enum class Outcome { Connected, NoClient, Stopped, Failed };
    Outcome outcome = Outcome::Stopped;
    std::unique_ptr<Connection> connection; // when Connected
    std::uint32_t errorCode = 0;            // when Failed
    std::string failureText;                // the service log line for a failure
};

class Listener {
public:
    virtual ~Listener() = default;
    // Waits for the next client or the stop signal, whichever comes first (a stop raised
    // before the call counts). On Windows each call creates the one pipe instance that
    // exists while the server listens, so clients that come while it serves find none.
    virtual AcceptResult accept(const StopSignal& stop) = 0;
};

struct ListenError {
    std::uint32_t code = 0;
    std::string what;
};

// Opens the endpoint for serving. On POSIX this creates the socket's folder (0755) when
// missing, replaces a stale socket file, refuses to steal one a live server owns, and sets
// mode 0660 with the group "zuvo-vpn" when it exists (owner only otherwise). Clients that
// connect while the server is busy wait in the socket's backlog and are served in order.
std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error = nullptr);

// Connects to the endpoint and closes at once, waking a server blocked in accept. Failures
// are ignored.
void wakeListener(const std::string& endpointName);

} // namespace zuvo::platform::ipc

#pragma once

#include "platform/caller.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// How long the service waits for a client: to send its request once connected, and to take
// its answer. A client that has not done so by then is dropped.
inline constexpr std::chrono::milliseconds kRequestTimeLimit{1000};
inline constexpr std::chrono::milliseconds kAnswerTakeLimit{1000};
// After a stop request the service gives a client that much more to take its answer.
inline constexpr std::chrono::milliseconds kAnswerTakeLimitAfterStop{250};
// How long the client waits for its answer: longer than the longest action, a route helper
// run (70 s) after which the engine's stop grace (5 s) may still follow, twice over, as one
// client may be waiting for its turn behind another.
inline constexpr std::chrono::milliseconds kAnswerWaitLimit{160000};

// Windows system error codes the client reports; POSIX maps its failures onto them so the
// texts the UI shows are the same on both back ends.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
inline constexpr std::uint32_t kErrorPipeBusy = 231;
inline constexpr std::uint32_t kErrorMoreData = 234;
inline constexpr std::uint32_t kErrorTimeout = 1460;

// ---- client side -------------------------------------------------------------------------

struct ExchangeResult {
    enum class Stage { Connect, Write, Read, Answered };
    Stage stage = Stage::Connect; // where the exchange ended
    std::uint32_t errorCode = 0;  // system error code of the failed stage
    std::string answerBytes;      // raw bytes read when stage == Answered

    bool timedOut() const { return stage == Stage::Read && errorCode == kErrorTimeout; }
};

// Whether the server at the other end may be sent a request, from its process id: 0 when it
// may, else the system error code the exchange fails with, in its connect stage.
using ServerCheck = std::function<std::uint32_t(std::uint32_t serverProcessId)>;

// One request, one answer: connect, check the server when `checkServer` is given, write the
// message, read at most kAnswerReadLimit bytes, close. Nothing waits for a free endpoint: a
// service that is busy answers kErrorPipeBusy at once. A read of zero bytes or of an over-long
// answer ends in Stage::Read, and so does an answer that has not come within
// `answerTimeLimit` (kErrorTimeout).
ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes,
                        std::chrono::milliseconds answerTimeLimit = kAnswerWaitLimit,
                        const ServerCheck& checkServer = {});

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

// A client whose request has arrived; its answer goes back on the same connection.
class Connection {
public:
    virtual ~Connection() = default; // disconnects and closes
    // Sends the answer and waits until the client has taken it, at most kAnswerTakeLimit
    // (kAnswerTakeLimitAfterStop once `stop` is raised). False when it did not get there.
    virtual bool writeMessage(std::string_view bytes, const StopSignal& stop) = 0;
};

struct ReceiveResult {
    // NoRequest: a client came and was dropped without a request (it left, sent nothing in
    // time, or sent an empty or over-long message); loop again.
    enum class Outcome { Received, NoRequest, Stopped, Failed };
    Outcome outcome = Outcome::Stopped;
    std::unique_ptr<Connection> connection; // when Received
    std::string requestBytes;               // when Received: 1 to kRequestReadLimit bytes
    Caller caller;                          // when Received: who sent it
    std::uint32_t errorCode = 0;            // when Failed
    std::string failureText;                // the service log line for a failure
};

class Listener {
public:
    virtual ~Listener() = default;
    // Waits for the next request or the stop signal, whichever comes first (a stop raised
    // before the call counts). No client is waited for longer than kRequestTimeLimit.
    // On Windows one pipe instance is always pending, so a client that comes while the
    // server serves another connects and waits for its turn; one more is told busy. On POSIX the
    // requests of all connected clients are read side by side and handed out in the order they
    // arrived; clients that connect while the server is busy wait in the socket's backlog, and once
    // that is full a client is told busy.
    virtual ReceiveResult nextRequest(const StopSignal& stop) = 0;
};

struct ListenError {
    std::uint32_t code = 0;
    std::string what;
};

// Opens the endpoint for serving. On Windows the first pipe instance must be the first of its
// name: when another process holds the name, `error` says so and the listener keeps trying to
// make it (each round fails until the name is free). On POSIX this creates the socket's folder
// when missing (0750 with the service's group, see posix/service_group.h; owner only without
// it), replaces a stale socket file, refuses to steal one a live server owns, and sets mode
// 0660 with the service's group when it exists (owner only otherwise).
std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error = nullptr);

// Connects to the endpoint and closes at once, waking a server blocked in accept. Never
// waits; failures are ignored.
void wakeListener(const std::string& endpointName);

} // namespace zuvo::platform::ipc

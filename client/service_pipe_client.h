#pragma once

#include "platform/ipc.h"

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zuvo::client {

// The result map of one service exchange, as the v2ray channel passes it on.
struct ServiceResult {
    bool ok = false;
    int exitCode = -1;
    bool timedOut = false; // the service's answer did not come within kAnswerWaitLimit
    std::string message = "Unknown service failure";

    // {"ok", "exitCode", "timedOut", "message"}
    nlohmann::json toJson() const;
};

// The service serves one client at a time with one more waiting, so a request right behind
// two others finds no free endpoint (error 231, or 2 while the service makes its first pipe
// instance). Such a connect, where nothing was sent yet, is tried again after a short pause.
struct ConnectRetry {
    int attempts = 10; // connects in all
    std::chrono::milliseconds pause{20};
};

// Talks to ZuvoVPNService: one connection per request, one request line, one answer line.
// No exchange waits longer than platform::ipc::kAnswerWaitLimit for its answer.
// Not thread-safe: the channel thread is its only user.
class ServicePipeClient {
public:
    using Exchange = std::function<platform::ipc::ExchangeResult(const std::string& endpoint,
                                                                 std::string_view request)>;

    // Without `exchange`, the real endpoint (platform::ipc::exchange); at the installed
    // endpoint the server must be the running service (platform::serviceServerCheck) before
    // anything is sent.
    explicit ServicePipeClient(std::string endpointName, Exchange exchange = {},
                               ConnectRetry retry = {});

    // Never throws: every failure is described in the result. The message of an answered
    // exchange is the whole answer line, not only its message field.
    ServiceResult sendServiceCommand(std::u16string_view request);

    // The last answer line read (UTF-8); failed exchanges leave it unchanged.
    const std::string& lastNativeResponse() const { return lastNativeResponse_; }

    const std::string& endpointName() const { return endpointName_; }

private:
    std::string endpointName_;
    Exchange exchange_;
    ConnectRetry retry_;
    std::string lastNativeResponse_;
};

// The number behind the first "exitCode=" up to the next ";", read like std::stoi (leading
// white space and a sign allowed, digits up to the first other character); -1 when absent,
// without digits or outside the 32-bit signed range.
int parseExitCode(std::string_view answer);

// The "message" field of an answer line: everything behind the first ";message=" (the fields
// before it hold none, and the message runs to the end); empty when there is none.
std::string_view answerMessage(std::string_view answer);

} // namespace zuvo::client

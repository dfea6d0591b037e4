/*
 * Sends one request line to the service over its pipe and turns the outcome into a ServiceResult.
 * The constructor fixes the exchange function once: either the caller's own, or a real pipe
 * exchange that checks the server at the installed endpoint. sendServiceCommand encodes the
 * request and retries connects that find no free pipe instance. It then reads the ok flag and the
 * exit code out of the answer line. parseExitCode and answerMessage read fields of an answer line
 * and need no client.
 */
#include "client/service_pipe_client.h"

#include "platform/paths.h"
#include "platform/service_server_check.h"
#include "platform/utf.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

namespace zuvo::client {
namespace {

using platform::ipc::ExchangeResult;

// Stage tells how far the exchange got. Read shares the read-failure text after the switch with
// Answered, which sendServiceCommand never passes here.
std::string failureText(const ExchangeResult& result) {
    const std::string code = std::to_string(result.errorCode);
    switch (result.stage) {
    case ExchangeResult::Stage::Connect:
        return "Cannot connect to ZuvoVPNService pipe. Error=" + code;
    case ExchangeResult::Stage::Write:
        return "WriteFile to service failed. Error=" + code;
    case ExchangeResult::Stage::Read:
    case ExchangeResult::Stage::Answered:
        break;
    }
    return "ReadFile from service failed. Error=" + code;
}

// True only for a connect that failed with file-not-found or pipe-busy. Nothing was sent in that
// case, so a new attempt cannot deliver a request twice.
bool isBetweenInstances(const ExchangeResult& result) {
    return result.stage == ExchangeResult::Stage::Connect &&
           (result.errorCode == platform::ipc::kErrorFileNotFound ||
            result.errorCode == platform::ipc::kErrorPipeBusy);
}

// The white-space set std::stoi skips in the C locale, tested by plain comparison so the result
// does not depend on the current locale.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

nlohmann::json ServiceResult::toJson() const {
    return nlohmann::json{
        {"ok", ok}, {"exitCode", exitCode}, {"timedOut", timedOut}, {"message", message}};
}

int parseExitCode(std::string_view answer) {
    constexpr std::string_view kField = "exitCode=";
    const auto start = answer.find(kField);
    if (start == std::string_view::npos) {
        return -1;
    }
    std::string_view value = answer.substr(start + kField.size());
    value = value.substr(0, value.find(';'));

    std::size_t i = 0;
    while (i < value.size() && isCSpace(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // kLimit is 2^31, the magnitude of INT32_MIN. Saturating at kLimit+1 stops the multiplication
    // from overflowing and still leaves a value the range check rejects for either sign. For
    // example, "-2147483648" passes, while "2147483648" and "99999999999" give -1.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, ++digits) {
        magnitude = std::min(magnitude * 10 + (value[i] - '0'), kLimit + 1); // saturate
    }
    // A bare sign or nothing before the first non-digit, as in "exitCode=;" or "exitCode=-x",
    // counts as absent.
    if (digits == 0) {
        return -1;
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<std::int32_t>::max() ||
        number < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<int>(number);
}

// The returned view points into answer, so it is valid only while the caller's string lives.
std::string_view answerMessage(std::string_view answer) {
    constexpr std::string_view kField = ";message=";
    const auto at = answer.find(kField);
    return at == std::string_view::npos ? std::string_view() : answer.substr(at + kField.size());
}

ServicePipeClient::ServicePipeClient(std::string endpointName, Exchange exchange,
                                     ConnectRetry retry)
    : endpointName_(std::move(endpointName)), exchange_(std::move(exchange)), retry_(retry) {
    // An empty std::function means the caller gave no exchange.
    if (!exchange_) {
        // The installed service is checked; an endpoint of a test's own service is not.
        platform::ipc::ServerCheck check;
        // Any other endpoint keeps the default-constructed ServerCheck.
        if (endpointName_ == platform::defaultServiceEndpointName()) {
            check = platform::serviceServerCheck(platform::kServiceName);
        }
        // check is captured by value, so the lambda carries it for as long as the client keeps
        // exchange_.
        exchange_ = [check](const std::string& endpoint, std::string_view request) {
            return platform::ipc::exchange(endpoint, request, platform::ipc::kAnswerWaitLimit,
                                           check);
        };
    }
}

ServiceResult ServicePipeClient::sendServiceCommand(std::u16string_view request) {
    ServiceResult result;
    const std::string bytes = platform::encodeWireMessage(request);
    ExchangeResult exchanged;
    try {
        // attempt counts exchanges. With attempts 10 there are at most ten connects and nine
        // pauses; attempts of 0 or less still makes one exchange.
        for (int attempt = 1;; ++attempt) {
            exchanged = exchange_(endpointName_, bytes);
            if (attempt >= retry_.attempts || !isBetweenInstances(exchanged)) {
                break;
            }
            std::this_thread::sleep_for(retry_.pause);
        }
    } catch (const std::exception& e) {
        result.message = std::string("Service exchange failed: ") + e.what();
        return result;
    }
    // For a failed exchange, exitCode stays -1 and ok stays false; only timedOut and the message
    // are filled in.
    if (exchanged.stage != ExchangeResult::Stage::Answered) {
        result.timedOut = exchanged.timedOut();
        result.message = failureText(exchanged);
        return result;
    }
    std::string answer = platform::utf16ToUtf8(platform::decodeWireMessage(exchanged.answerBytes));
    lastNativeResponse_ = answer;
    // ok is set when "ok=true" occurs anywhere in the line. The exit code is read on its own, so
    // an answer can be ok with an exit code of -1.
    result.ok = answer.find("ok=true") != std::string::npos;
    result.exitCode = parseExitCode(answer);
    result.message = std::move(answer);
    return result;
}

} // namespace zuvo::client

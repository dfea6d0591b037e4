/*
 * Runs the HTTP/1.1 exchange on one connection. serveConnection loops: readRequest parses a
 * request, answer passes it to the route handler, and send writes the serialized reply, until
 * keep-alive ends or maxRequests is reached. Bytes read past one request stay in `pending` and
 * start the next parser, so pipelined requests survive. When the parser refuses a request with an
 * HttpError, that status is sent and the connection is closed after a short drain, because the
 * rest of the stream can no longer be framed. A handler exception is logged and answered with a
 * generic 500.
 */
#include "http/http_connection.h"

#include "http/field_syntax.h"
#include "http/http_error.h"
#include "http/request_parser.h"
#include "log.h"
#include "net/connection_stream.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace zuvo::devbackend {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 16 * 1024;
// How long a refused request's remaining bytes are drained before the connection closes.
constexpr std::chrono::seconds kLingerTime{1};

enum class Arrival { complete, gone };

// reasonPhrase searches this table linearly. A status missing from it is still sent, with the
// phrase "Unknown".
constexpr std::pair<int, std::string_view> kReasonPhrases[] = {
    {100, "Continue"},
    {200, "OK"},
    {201, "Created"},
    {204, "No Content"},
    {207, "Multi-Status"},
    {303, "See Other"},
    {304, "Not Modified"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {417, "Expectation Failed"},
    {422, "Unprocessable Content"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {503, "Service Unavailable"},
    {505, "HTTP Version Not Supported"},
};

std::string_view reasonPhrase(int status) {
    const auto* found =
        std::ranges::find(kReasonPhrases, status, &std::pair<int, std::string_view>::first);
    return found == std::end(kReasonPhrases) ? "Unknown" : found->second;
}

// A listed "close" token always wins. Otherwise HTTP/1.1 stays open by default, and HTTP/1.0 stays
// open only if it lists "keep-alive".
bool keepsAlive(const HttpRequest& request) {
    if (listHasToken(request.headers, "Connection", "close"))
        return false;
    return request.minorVersion > 0 || listHasToken(request.headers, "Connection", "keep-alive");
}

// 1xx, 204 and 304 answers get neither body bytes nor a Content-Length line. For example, a 204
// whose body was left filled still goes out empty.
bool hasBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

// A line break in a field would let its value start a field (or an answer) of its own.
bool isSafeField(const HeaderField& field) {
    // A colon in a name is refused too. A name such as "a: b" would be read on the wire as the
    // field "a".
    return field.name.find_first_of("\r\n:") == std::string::npos &&
           field.value.find_first_of("\r\n") == std::string::npos &&
           field.value.find('\0') == std::string::npos;
}

// serialized writes its own Content-Length and Connection lines. A second, handler-supplied copy
// could leave the peer unsure where the answer ends, so these fields are dropped.
bool isFramingField(const HeaderField& field) {
    return equalsIgnoringCase(field.name, "Content-Length") ||
           equalsIgnoringCase(field.name, "Transfer-Encoding") ||
           equalsIgnoringCase(field.name, "Connection");
}

std::string serialized(const HttpRequest& request, const HttpResponse& response, bool keepAlive,
                       const ConnectionPolicy& policy) {
    std::string wire;
    // The 256 extra bytes make room for the status line and headers, so the usual answer is built
    // without reallocating.
    wire.reserve(256 + response.body.size());
    wire += "HTTP/1.1 " + std::to_string(response.status) + " ";
    wire += reasonPhrase(response.status);
    wire += "\r\n";
    for (const HeaderField& field : response.headers) {
        if (isSafeField(field) && !isFramingField(field))
            wire += field.name + ": " + field.value + "\r\n";
    }
    if (hasBody(response.status))
        wire += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (!keepAlive) {
        wire += "Connection: close\r\n";
    } else {
        // HTTP/1.0 peers close by default unless told otherwise. HTTP/1.1 peers assume keep-alive,
        // so they do not need this line.
        if (request.minorVersion == 0)
            wire += "Connection: keep-alive\r\n";
        // Clients that honour it do not send on a connection about to be closed.
        wire += "Keep-Alive: timeout=" +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::seconds>(policy.idleTimeout).count()) +
                "\r\n";
    }
    wire += "\r\n";
    // A HEAD answer carries the same headers, including the Content-Length of the body a GET would
    // receive, but no body bytes.
    if (request.method != "HEAD" && hasBody(response.status))
        wire += response.body;
    return wire;
}

bool send(ConnectionStream& stream, const HttpRequest& request, const HttpResponse& response,
          bool keepAlive, const ConnectionPolicy& policy) {
    // Returns false unless every byte is written before the write deadline. serveConnection then
    // stops using the connection.
    return stream.writeAll(serialized(request, response, keepAlive, policy),
                           SteadyClock::now() + policy.writeTimeout) == StreamResult::done;
}

// Reads until `parser` holds a whole request. `pending` carries bytes that arrived beyond it.
// Throws HttpError for a refused request, 408 included.
Arrival readRequest(ConnectionStream& stream, RequestParser& parser, std::string& pending,
                    const ConnectionPolicy& policy) {
    // The idle deadline applies only until this request's first byte. From then on requestDeadline
    // takes over, so a sender that is slow but active is measured against requestTimeout instead
    // of idleTimeout.
    const auto idleDeadline = SteadyClock::now() + policy.idleTimeout;
    std::optional<SteadyClock::time_point> requestDeadline;
    bool continueSent = false;
    while (true) {
        if (!pending.empty()) {
            if (!requestDeadline)
                requestDeadline = SteadyClock::now() + policy.requestTimeout;
            // feed returns how many bytes it consumed. Any remainder, such as the start of a
            // pipelined request, stays in pending.
            pending.erase(0, parser.feed(pending));
            if (parser.complete())
                return Arrival::complete;
        }
        // The 100 Continue line is sent at most once per request, and only after the headers
        // asking for it have been parsed.
        if (parser.awaitsContinue() && !continueSent) {
            continueSent = true;
            if (stream.writeAll("HTTP/1.1 100 Continue\r\n\r\n",
                                SteadyClock::now() + policy.writeTimeout) != StreamResult::done) {
                return Arrival::gone;
            }
        }
        const StreamResult result =
            stream.readSome(pending, kReadChunk, requestDeadline.value_or(idleDeadline));
        if (result == StreamResult::done)
            continue;
        // A timeout before any byte of a request is simply an idle connection ending, so it closes
        // quietly. A timeout part-way through a request becomes a 408.
        if (result == StreamResult::timedOut && requestDeadline)
            throw HttpError(408, "The request took too long to arrive.");
        return Arrival::gone; // closed, idle past the keep-alive time, or stopping
    }
}

HttpResponse serverFailure() {
    HttpResponse response;
    response.status = 500;
    response.setContent(Json{{"message", "Something went wrong on the server."}}.dump(),
                        "application/json; charset=utf-8");
    return response;
}

// Any exception replaces whatever the handler had partly written with the generic 500, so a
// half-built answer never goes out. The exception text only reaches the log.
void answer(const RequestHandler& handler, const HttpRequest& request, HttpResponse& response) {
    try {
        handler(request, response);
    } catch (const std::exception& error) {
        logLine("unexpected failure in " + request.method + " " + request.path + ": " +
                error.what());
        response = serverFailure();
    } catch (...) {
        logLine("unexpected failure in " + request.method + " " + request.path);
        response = serverFailure();
    }
}

// Headers attached to the HttpError through withHeader are copied onto the refusal answer.
HttpResponse refusalResponse(const HttpError& refusal) {
    HttpResponse response;
    response.status = refusal.status();
    for (const auto& [name, value] : refusal.headers())
        response.setHeader(name, value);
    response.setContent(refusal.body().dump(), "application/json; charset=utf-8");
    return response;
}

} // namespace

void serveConnection(ConnectionStream& stream, const RequestHandler& handler,
                     const RequestLogger& logger, const ConnectionPolicy& policy) {
    std::string pending;
    // A fresh parser is built for each pass, so the only thing carried from the previous request
    // is the unread bytes in pending.
    for (std::size_t served = 0; served < policy.maxRequests; ++served) {
        RequestParser parser(policy.limits);
        try {
            if (readRequest(stream, parser, pending, policy) == Arrival::gone)
                return;
        } catch (const HttpError& refusal) {
            // The request holds whatever the parser had understood before refusing. It is used for
            // the log and for the HEAD check in serialized.
            HttpRequest understood = parser.request();
            understood.remoteAddress = stream.peerAddress();
            const HttpResponse response = refusalResponse(refusal);
            // Because keepAlive is false, the answer says Connection: close. After a full write,
            // lingerClosed drains the refused request's remaining bytes for up to kLingerTime
            // before the connection closes.
            if (send(stream, understood, response, false, policy))
                stream.lingerClosed(SteadyClock::now() + kLingerTime);
            if (logger)
                logger(understood, response);
            return;
        }
        HttpRequest request = parser.takeRequest();
        request.remoteAddress = stream.peerAddress();
        // The last allowed request is answered with Connection: close. For example, with
        // maxRequests 1000, served index 999 gets keepAlive false.
        const bool keepAlive = keepsAlive(request) && served + 1 < policy.maxRequests;
        HttpResponse response;
        answer(handler, request, response);
        const bool sent = send(stream, request, response, keepAlive, policy);
        // Logging comes before the sent check, so an answer that failed to write is still logged.
        if (logger)
            logger(request, response);
        if (!sent || !keepAlive)
            return;
    }
}

} // namespace zuvo::devbackend

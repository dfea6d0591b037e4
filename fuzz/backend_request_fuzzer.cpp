// Bytes as a client sends them to the reference backend: request heads, bodies framed by
// length or chunks, compressed bodies, pipelined requests; then the JSON body and the query
// as the routes read them. The same bytes must read the same however they arrive.

#include "fuzz/fuzz_check.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "http/request_fields.h"
#include "http/request_parser.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zuvo::devbackend;
using zuvo::fuzz::require;

// What a connection makes of the bytes: the requests it reads one after another, then the
// refusal that closes it, if any.
struct Reading {
    std::vector<HttpRequest> requests;
    std::optional<int> refusal;
};

bool sameRequest(const HttpRequest& a, const HttpRequest& b) {
    const auto sameFields = [](const HeaderFields& x, const HeaderFields& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& l, const auto& r) {
            return l.name == r.name && l.value == r.value;
        });
    };
    return a.method == b.method && a.target == b.target && a.path == b.path && a.query == b.query &&
           sameFields(a.headers, b.headers) && a.body == b.body && a.minorVersion == b.minorVersion;
}

// Feeds `input` in pieces whose sizes `nextPiece` picks.
template <typename PieceSizes>
Reading read(std::string_view input, const RequestLimits& limits, PieceSizes nextPiece) {
    Reading reading;
    auto parser = std::make_unique<RequestParser>(limits);
    std::string pending;
    try {
        while (!input.empty() || !pending.empty()) {
            if (pending.empty()) {
                const std::size_t piece = std::min(nextPiece(), input.size());
                pending.assign(input.substr(0, piece));
                input.remove_prefix(piece);
            }
            const std::size_t used = parser->feed(pending);
            require(used <= pending.size(), "the parser uses no more than it was given");
            pending.erase(0, used);
            if (parser->complete()) {
                reading.requests.push_back(parser->takeRequest());
                parser = std::make_unique<RequestParser>(limits);
            } else {
                require(pending.empty(), "an unfinished request takes every byte it is given");
            }
        }
    } catch (const HttpError& error) {
        reading.refusal = error.status();
        (void)error.body().dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return reading;
}

// What the routes read of a request: the fields of its JSON body.
void readAsRoutesDo(const HttpRequest& request, const RequestLimits& limits) {
    require(request.body.size() <= limits.maxBodyBytes, "no body grows past its limit");
    require(request.target.size() <= limits.maxTargetBytes, "no target grows past its limit");
    require(request.headers.size() <= limits.maxHeaderFields, "no more fields than the limit");

    try {
        const Json body = parseJsonObjectBody(request.body);
        RequestFields fields(body);
        (void)fields.requiredText("email");
        (void)fields.requiredText("password", 1024, RequestFields::Trim::no);
        (void)fields.optionalText("name");
        (void)fields.optionalInteger("plan_id", 1, INT64_MAX);
        (void)fields.nullableInteger("max_devices", 0, 100);
        (void)fields.optionalFlag("is_active");
        fields.check();
    } catch (const HttpError& error) {
        require(error.status() == 400 || error.status() == 422, "a body is refused as such");
        (void)error.body().dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const RequestLimits defaults;
    // Small enough that every limit is in reach of a short input.
    const RequestLimits tight{
        .maxHeadBytes = 600, .maxTargetBytes = 200, .maxHeaderFields = 8, .maxBodyBytes = 700};

    const Reading whole = read(input, defaults, [] { return std::size_t(-1); });
    std::uint32_t state = static_cast<std::uint32_t>(size) * 2654435761u + 1;
    const auto smallPieces = [&state] {
        state = state * 1103515245u + 12345u;
        return std::size_t(1 + (state >> 16) % 17);
    };
    const Reading pieces = read(input, defaults, smallPieces);
    require(whole.requests.size() == pieces.requests.size(), "as many requests however sent");
    for (std::size_t i = 0; i < whole.requests.size(); ++i) {
        require(sameRequest(whole.requests[i], pieces.requests[i]), "the same request");
    }
    require(whole.refusal.has_value() == pieces.refusal.has_value(), "the same refusal");

    const Reading limited = read(input, tight, smallPieces);
    require(limited.requests.size() <= whole.requests.size(), "limits only take away");
    for (std::size_t i = 0; i < limited.requests.size(); ++i) {
        require(sameRequest(limited.requests[i], whole.requests[i]),
                "a request within the limits reads as without them");
        readAsRoutesDo(limited.requests[i], tight);
    }
    for (const HttpRequest& request : whole.requests) {
        readAsRoutesDo(request, defaults);
    }
    return 0;
}

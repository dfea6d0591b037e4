/*
 * Parses a request body into a JSON object and maps each kind of failure to a 400 with its own
 * message. A blank body becomes {} without being parsed.
 */
#include "http/json_body.h"

#include "http/http_error.h"
#include "http/request_fields.h"

#include <stdexcept>

namespace zuvo::devbackend {
namespace {

constexpr int kMaxJsonDepth = 32;

struct TooDeep : std::runtime_error {
    TooDeep() : std::runtime_error("too deep") {}
};

} // namespace

Json parseJsonObjectBody(std::string_view body) {
    if (trimmed(body).empty())
        return Json::object();
    Json parsed;
    try {
        // The callback runs on each parse event with the current depth. Throwing a private
        // exception type stops the parse at depth 33 and lets it be told apart from the syntax
        // errors caught just below.
        parsed = Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth)
                throw TooDeep();
            return true;
        });
    } catch (const TooDeep&) {
        throw HttpError::badRequest("The request body is nested too deeply.");
    } catch (const Json::exception&) {
        throw HttpError::badRequest("The request body is not valid JSON.");
    }
    if (!parsed.is_object())
        throw HttpError::badRequest("The request body must be a JSON object.");
    return parsed;
}

} // namespace zuvo::devbackend

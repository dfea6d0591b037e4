/*
 * Reads one UTF-16 request line as an action word and its arguments, runs the action on the engine
 * or the route helper, and answers with an "ok=…;exitCode=…;message=…" line. handleCommand applies
 * the admission rule first and then lets dispatch pick the action. Every action that changes the
 * engine or its routes passes mayChangeEngine, which consults the EngineOwnerRule the dispatcher
 * keeps from one request to the next. Whether an answer is logged is chosen per action through
 * logAnswer.
 */
#include "service/command_dispatcher.h"

#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/caller_admission.h"
#include "service/engine_operations.h"
#include "service/route_helper_operations.h"
#include "service/route_host.h"
#include "service/service_log.h"

namespace zuvo::service {

namespace {

// The wide white-space class of the "C" locale.
bool isSpace(char16_t c) {
    // Space, tab, line feed, vertical tab, form feed and carriage return.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string_view skipSpace(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return text.substr(i);
}

// Splits off the first run of non-space characters; `rest` keeps the space that ended it.
std::u16string_view nextToken(std::u16string_view text, std::u16string_view* rest) {
    text = skipSpace(text);
    std::size_t end = 0;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    if (rest != nullptr) {
        *rest = text.substr(end);
    }
    // For example, "  start  host" gives "start" and leaves "  host" in `rest`; text of spaces
    // only gives an empty token.
    return text.substr(0, end);
}

std::u16string ascii(std::string_view text) {
    // Each byte becomes one code unit, which is right only for ASCII text.
    return {text.begin(), text.end()};
}

std::u16string answer(bool ok, std::uint32_t code, std::string_view message) {
    return ascii(std::string("ok=") + (ok ? "true" : "false") +
                 ";exitCode=" + std::to_string(code) + ";message=" + std::string(message));
}

// The rest of the line after the action: leading spaces (U+0020 only) dropped and one pair
// of surrounding double quotes removed; nothing else is trimmed.
std::u16string_view configPathArgument(std::u16string_view rest) {
    // Only the first line counts. Text of spaces only leaves an empty path, and a lone '"' is kept
    // because the quotes are removed only when there are at least two characters.
    rest = rest.substr(0, rest.find(u'\n'));
    rest.remove_prefix(std::min(rest.find_first_not_of(u' '), rest.size()));
    if (rest.size() > 1 && rest.front() == u'"' && rest.back() == u'"') {
        rest = rest.substr(1, rest.size() - 2);
    }
    return rest;
}

// The engine's text as the message of one answer the client can take whole: when it is too
// long, its newest part, which holds the latest failure.
std::u16string lastErrorAnswer(std::u16string_view text) {
    constexpr std::u16string_view kPrefix = u"ok=true;exitCode=0;message=";
    // Code units, the terminating NUL included.
    constexpr std::size_t kRoom = platform::ipc::kAnswerReadLimit / 2 - 1 - kPrefix.size();
    if (text.size() > kRoom) {
        text = text.substr(text.size() - kRoom);
        // A cut that lands between the two units of a surrogate pair leaves a lone low surrogate
        // at the front, which is dropped.
        if (!text.empty() && text.front() >= 0xDC00 && text.front() <= 0xDFFF) {
            text.remove_prefix(1); // the second half of a cut pair
        }
    }
    return std::u16string(kPrefix) + std::u16string(text);
}

// Exit code 5 is the same value as CommandDispatcher::kAccessDenied.
constexpr std::u16string_view kAccessDeniedAnswer = u"ok=false;exitCode=5;message=access denied";

std::string describe(const platform::Caller& caller) {
    // The image is named only when the caller's image is known.
    return "process " + std::to_string(caller.processId) + " (account " +
           (caller.known() ? caller.account : std::string("unknown")) +
           (caller.image.empty() ? std::string() : ", " + caller.image) + ")";
}

} // namespace

CommandDispatcher::CommandDispatcher(EngineOperations& engine, RouteHelperOperations& routeHelper,
                                     const CallerAdmission& admission, ServiceLog& log)
    : engine_(engine), routeHelper_(routeHelper), admission_(admission), log_(log) {}

std::u16string CommandDispatcher::handleCommand(std::u16string_view request,
                                                const platform::Caller& caller) {
    // What a refused caller sent is not logged: the log is no place for strangers' text.
    if (!admission_.admits(caller)) {
        log_.writeServiceLog("Access denied to " + describe(caller) + ".");
        return std::u16string(kAccessDeniedAnswer);
    }
    log_.writeServiceLog(u"Received command: " + std::u16string(request));
    std::u16string_view rest;
    const auto action = nextToken(request, &rest);
    // An empty or all-space request.
    if (action.empty()) {
        return u"ok=false;exitCode=-1;message=missing action";
    }
    bool logAnswer = false;
    // dispatch sets logAnswer only for the actions whose answers go into the log.
    auto reply = dispatch(action, rest, caller, logAnswer);
    if (logAnswer) {
        log_.writeServiceLog(u"Response: " + reply);
    }
    return reply;
}

bool CommandDispatcher::mayChangeEngine(std::u16string_view action, const platform::Caller& caller,
                                        bool engineRunning) {
    if (owner_.allows(caller, engineRunning)) {
        return true;
    }
    log_.writeServiceLog("Access denied to " + describe(caller) + " for " +
                         platform::utf16ToUtf8(action) + ": the engine was started by session " +
                         owner_.ownerSession() + ".");
    return false;
}

std::u16string CommandDispatcher::dispatch(std::u16string_view action, std::u16string_view rest,
                                           const platform::Caller& caller, bool& logAnswer) {
    if (action == u"status") {
        return u"ok=true;exitCode=0;message=service running";
    }
    // The answer is not logged: it carries the engine's own log text.
    if (action == u"xray_last_error") {
        return lastErrorAnswer(engine_.readEngineErrorText());
    }
    if (action == u"xray_status") {
        logAnswer = true;
        const auto status = engine_.queryEngine();
        return ascii("ok=true;exitCode=" + std::to_string(status.code) +
                     ";running=" + (status.running ? "true" : "false") + ";message=xray status");
    }
    if (action == u"xray_stop") {
        logAnswer = true;
        // The owner rule is checked with the engine's state now; the owner is cleared after the
        // stop whatever its result.
        if (!mayChangeEngine(action, caller, engine_.queryEngine().running)) {
            return std::u16string(kAccessDeniedAnswer);
        }
        const auto result = engine_.stopEngine();
        owner_.engineStopped();
        return answer(result.ok, result.code, "xray stopped");
    }
    if (action == u"xray_start") {
        const auto path = configPathArgument(rest);
        // A missing path is answered before logAnswer is set, so that answer is not logged.
        if (path.empty()) {
            return u"ok=false;exitCode=-3;message=missing config path";
        }
        logAnswer = true;
        // Read before the start: ownership is recorded only when this start brought up an engine
        // that was not running, so a repeated start by an administrator keeps the first owner.
        const bool wasRunning = engine_.queryEngine().running;
        if (!mayChangeEngine(action, caller, wasRunning)) {
            return std::u16string(kAccessDeniedAnswer);
        }
        const auto result = engine_.startEngine(platform::pathFromUtf16(path));
        if (result.ok && !wasRunning) {
            owner_.engineStartedBy(caller);
        }
        return answer(result.ok, result.code, "xray start finished");
    }
    const bool isStart = action == u"start" || action == u"route_start";
    const bool isStop = action == u"stop" || action == u"route_stop";
    if (isStart || isStop) {
        // Only the first token is the host; anything after it is ignored.
        const auto host = nextToken(rest, nullptr);
        if (host.empty()) {
            return u"ok=false;exitCode=-3;message=missing serverHost";
        }
        if (!isRouteHost(host)) {
            return u"ok=false;exitCode=-3;message=invalid serverHost";
        }
        logAnswer = true;
        // Route changes follow the same owner rule as the engine, using the engine's running
        // state.
        if (!mayChangeEngine(action, caller, engine_.queryEngine().running)) {
            return std::u16string(kAccessDeniedAnswer);
        }
        // "route_start" and "route_stop" run the helper's "start" and "stop" as well.
        const auto result = routeHelper_.runRouteHelper(isStart ? "start" : "stop", host);
        return answer(result.ok, result.code, "helper finished");
    }
    return u"ok=false;exitCode=-2;message=unknown action";
}

} // namespace zuvo::service

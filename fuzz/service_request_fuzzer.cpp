// One request message as the service's endpoint hands it over, through the wire decoding
// and the dispatcher, with stand-ins for the engine and the route helper.

#include "fuzz/fuzz_check.h"
#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/caller_admission.h"
#include "service/command_dispatcher.h"
#include "service/engine_operations.h"
#include "service/route_helper_operations.h"
#include "service/route_host.h"
#include "service/service_log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zuvo::fuzz::require;
using namespace zuvo::service;

// Counts the space and the five controls from tab to carriage return, the same set std::isspace
// uses in the C locale, so a host holding any of them would split into several tokens.
bool isWideSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

class RecordingEngine final : public EngineOperations {
public:
    // Keeps the path the dispatcher chose, as UTF-16, so the checks after the dispatch can compare
    // it with the request; the fixed results make every run answer alike.
    OperationResult startEngine(const std::filesystem::path& configPath) override {
        startedWith = zuvo::platform::pathToUtf16(configPath);
        return {false, 13};
    }
    OperationResult stopEngine() override { return {true, 0}; }
    EngineStatus queryEngine() override { return {true, 259}; }
    std::u16string readEngineErrorText() const override { return u"last;error=text\n"; }

    std::optional<std::u16string> startedWith;
};

class RecordingRouteHelper final : public RouteHelperOperations {
public:
    // Keeps the host for the checks after the dispatch and ends the run at once on any verb but
    // start or stop.
    OperationResult runRouteHelper(std::string_view verb, std::u16string_view host) override {
        ranWith = std::u16string(host);
        require(verb == "start" || verb == "stop", "the route helper gets only start or stop");
        return {true, 0};
    }

    std::optional<std::u16string> ranWith;
};

class AdmitAll final : public CallerAdmission {
public:
    // Admits every caller, so admission never ends a run before its command is handled.
    bool admits(const zuvo::platform::Caller&) const override { return true; }
};

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    // substr clamps to the text's size, so a text shorter than the prefix compares unequal instead
    // of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The endpoint drops empty messages and reads no more than its limit of the others.
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data),
                                 std::min(size, zuvo::platform::ipc::kRequestReadLimit));

    const std::u16string request = zuvo::platform::decodeWireMessage(bytes);
    // Decoding takes two bytes per code unit and stops at a NUL, so an odd trailing byte adds
    // nothing; 7 bytes give at most 3 units.
    require(request.size() <= bytes.size() / 2, "a code unit takes two bytes");
    require(request.find(u'\0') == std::u16string::npos, "the text ends at the first NUL");
    require(zuvo::platform::decodeWireMessage(zuvo::platform::encodeWireMessage(request)) ==
                request,
            "the wire form reads back as written");

    // The log goes nowhere, but every line is still formatted and narrowed.
    static ServiceLog log(std::filesystem::path("/dev/null"));
    // Made fresh for each input, so a path or host recorded by one run never reaches the checks of
    // the next.
    RecordingEngine engine;
    RecordingRouteHelper routeHelper;
    static const AdmitAll admission;
    CommandDispatcher dispatcher(engine, routeHelper, admission, log);
    zuvo::platform::Caller caller;
    // A caller with user id 1000 that is not an administrator and holds no groups, since those
    // fields keep their defaults.
    caller.account = caller.logonSession = "1000";
    const std::u16string reply = dispatcher.handleCommand(request, caller);

    require(startsWith(reply, u"ok=true;exitCode=") || startsWith(reply, u"ok=false;exitCode="),
            "every answer starts with ok and exitCode");
    require(reply.find(u";message=") != std::u16string::npos, "every answer has a message");
    require(zuvo::platform::encodeWireMessage(reply).size() <=
                zuvo::platform::ipc::kAnswerReadLimit,
            "every answer fits what the client reads");

    if (engine.startedWith) {
        const std::u16string& path = *engine.startedWith;
        require(!path.empty(), "the engine never gets an empty path");
        require(path.find(u'\n') == std::u16string::npos, "a path ends at the line feed");
        // Paths travel as UTF-8 on POSIX, where an unpaired surrogate becomes U+FFFD.
        const std::u16string asPath =
            zuvo::platform::utf8ToUtf16(zuvo::platform::utf16ToUtf8(request));
        // Request and path pass through the same UTF-8 round trip, so a path taken from a request
        // with an unpaired surrogate is still found in it.
        require(asPath.find(path) != std::u16string::npos, "the path is taken from the request");
    }
    if (routeHelper.ranWith) {
        const std::u16string& host = *routeHelper.ranWith;
        require(!host.empty(), "the route helper never gets an empty host");
        require(isRouteHost(host), "the route helper gets only host names and IP literals");
        for (const char16_t c : host) {
            require(!isWideSpace(c), "a host is one token");
        }
    }
    // A path and a host together would mean one request both started the engine and ran the route
    // helper.
    require(!(engine.startedWith && routeHelper.ranWith), "one request, one operation");
    return 0;
}

// pathmender: sets up (start) and removes (stop) the routes and DNS of the Zuvo VPN tunnel.
#include "platform/paths.h"
#include "route-helper/helper_error.h"
#include "route-helper/host_name.h"
#include "route-helper/kernel_routes.h"
#include "route-helper/netlink_socket.h"
#include "route-helper/route_session.h"
#include "route-helper/run_lock.h"
#include "route-helper/state_file.h"
#include "route-helper/wait_limit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace zuvo::route_helper;

// The DNS servers of the engine configuration the client writes; look-ups to them enter the
// tunnel like any other traffic.
constexpr const char* kTunnelDnsServers[] = {"1.1.1.1", "8.8.8.8"};

// The process exit status is the ExitCode's numeric value, so those values are what a caller of
// the helper sees.
int exitWith(ExitCode code) {
    return static_cast<int>(code);
}

SessionSettings sessionSettings() {
    SessionSettings settings;
    for (const char* server : kTunnelDnsServers) {
        // The optional is dereferenced unchecked, so every entry of the list must parse as an
        // address.
        settings.dnsServers.push_back(*IpAddress::parse(server));
    }
    // Tests shorten the wait for a tunnel that never comes; it never exceeds the default.
    if (const auto text = zuvo::platform::environmentValue("ZUVO_VPN_TUNNEL_WAIT_MS")) {
        long milliseconds = 0;
        const auto [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), milliseconds);
        // Accepted only when the whole value is a non-negative decimal number. For example, "2500"
        // gives 2500 ms, while "25x", "-1" or an empty value keep the default.
        if (error == std::errc() && end == text->data() + text->size() && milliseconds >= 0) {
            settings.tunnelWait =
                std::min(settings.tunnelWait, std::chrono::milliseconds(milliseconds));
        }
    }
    return settings;
}

// The stop signal, the lock on the run folder, the state store and the netlink socket are made
// before the session and are destroyed in reverse order when run returns or throws.
int run(std::string_view verb, const std::string& host) {
    const StopSignal stop;
    const auto folder = runFolder();
    const RunLock lock(folder);
    const StateStore store(folder);
    NetlinkSocket socket;
    KernelRoutes kernel(socket);
    RouteSession session(store, kernel, stop, sessionSettings());
    // main lets only "start" and "stop" through, so any other verb here means stop.
    if (verb == "start") {
        session.start(host);
        // start reports failure only by throwing, so reaching this line means success.
        return exitWith(ExitCode::Success);
    }
    // stop picks its own code, for instance NothingToRemove when no state was saved.
    return exitWith(session.stop());
}

} // namespace

int main(int argc, char** argv) {
    // Exactly a verb and a host are required. Any other count leaves the verb empty, which prints
    // the usage, and this also guarantees that argv[2] exists below.
    const std::string_view verb = argc == 3 ? argv[1] : "";
    if (verb != "start" && verb != "stop") {
        std::fputs("usage: pathmender start HOST | pathmender stop HOST\n", stderr);
        return exitWith(ExitCode::Usage);
    }
    const std::string host = argv[2];
    if (!isValidHost(host)) {
        std::fputs("pathmender: the host must be 1 to 253 letters, digits, '.', '-' or ':'\n",
                   stderr);
        return exitWith(ExitCode::InvalidHost);
    }
    // HelperError is caught first, so its own exit code is kept. Any other standard exception
    // becomes SystemFailure, and both print their message to stderr.
    try {
        return run(verb, host);
    } catch (const HelperError& error) {
        std::fprintf(stderr, "pathmender: %s\n", error.what());
        return exitWith(error.code());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pathmender: %s\n", error.what());
        return exitWith(ExitCode::SystemFailure);
    }
}

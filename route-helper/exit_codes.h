#pragma once

// The exit codes of pathmender, the one list the README repeats. The service passes them to
// the client unchanged; the client takes 0 and, for stop, 7 as success.
namespace zuvo::route_helper {

enum class ExitCode : int {
    Success = 0,
    NothingToRemove = 7,  // stop: no state file, so nothing of ours is in place
    Usage = 10,           // not "start HOST" or "stop HOST"
    InvalidHost = 11,     // empty, longer than 253 characters or a character outside [A-Za-z0-9.:-]
    HostNotResolved = 12, // no address for the name, or no answer in time
    NoUplink = 13,        // no address of the server is reachable outside the tunnel
    NoTunnel = 14,        // the tunnel device did not appear (and come up) in time
    KernelRefused = 15,   // the kernel refused a route change or did not answer in time
    NotPermitted = 16,    // no CAP_NET_ADMIN
    StateFile = 17,       // the state file is unreadable, invalid or cannot be written
    DnsRefused = 18,      // systemd-resolved runs but did not take the tunnel's DNS
    Busy = 19,            // another pathmender run holds the lock
    Interrupted = 20,     // SIGTERM, SIGINT or SIGHUP during start; what it had added is removed
    SystemFailure = 21,   // an unexpected failure of the system (no memory, no descriptors)
};

} // namespace zuvo::route_helper

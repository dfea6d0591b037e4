/*
 * Talks to systemd-resolved over the system bus with sd-bus and never waits past a WaitLimit.
 * connect opens the bus and first asks the bus daemon whether resolved's name has an owner; when
 * resolved cannot be used it returns null with a reason. useForAllDomains and revert build Manager
 * calls with newManagerCall and send each through callAndWait, which drives the sd-bus event loop
 * by hand until the reply comes or the deadline passes. expectSuccess then turns method errors
 * into HelperError(DnsRefused). Message owns one message reference and drops it on destruction.
 */
#include "route-helper/resolved_dns.h"

#include "route-helper/helper_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <utility>

namespace zuvo::route_helper {

namespace {

constexpr const char* kResolvedName = "org.freedesktop.resolve1";
constexpr const char* kResolvedPath = "/org/freedesktop/resolve1";
constexpr const char* kResolvedManager = "org.freedesktop.resolve1.Manager";

// Move-only owner of one reference. A moved-from Message holds null, which sd_bus_message_unref
// accepts.
class Message {
public:
    explicit Message(sd_bus_message* message = nullptr) : message_(message) {}
    ~Message() { sd_bus_message_unref(message_); }
    Message(Message&& other) noexcept : message_(std::exchange(other.message_, nullptr)) {}
    Message& operator=(Message&&) = delete;

    sd_bus_message* get() const { return message_; }
    // For sd-bus calls that create a message into the pointer; meant for a Message that is still
    // empty.
    sd_bus_message** out() { return &message_; }

private:
    sd_bus_message* message_;
};

// sd-bus returns negative errno values, so the value is negated before strerror.
[[noreturn]] void refused(const std::string& what, int negativeError) {
    throw HelperError(ExitCode::DnsRefused, what + ": " + std::strerror(-negativeError));
}

void check(int result, const char* what) {
    if (result < 0) {
        refused(what, result);
    }
}

// Uses the same monotonic clock in microseconds as the absolute time sd_bus_get_timeout reports,
// so the two can be subtracted.
std::uint64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Sends `call` and waits for its reply (a method error is a reply too) within the limit.
Message callAndWait(sd_bus* bus, sd_bus_message* call, const WaitLimit& limit) {
    // Lives on this stack frame while the callback writes into it, which is why the slot must be
    // released before the function returns.
    struct Outcome {
        bool done = false;
        Message reply;
    } outcome;
    sd_bus_slot* slot = nullptr;
    // sd-bus treats a timeout of 0 as "use the default", so the extra microsecond keeps a spent
    // limit from meaning the default. For example, 250 ms left gives 250001 µs.
    const auto microseconds = static_cast<std::uint64_t>(limit.remaining().count()) * 1000u + 1;
    check(sd_bus_call_async(
              bus, &slot, call,
              [](sd_bus_message* reply, void* data, sd_bus_error*) {
                  // sd-bus drops its reference to the reply after the callback returns, so the
                  // callback takes its own. Method errors arrive here as replies too.
                  auto& into = *static_cast<Outcome*>(data);
                  *into.reply.out() = sd_bus_message_ref(reply);
                  into.done = true;
                  return 0;
              },
              &outcome, microseconds),
          "D-Bus call");
    // Dropping the slot cancels the call, so an early return leaves no callback behind.
    const std::unique_ptr<sd_bus_slot, decltype(&sd_bus_slot_unref)> slotGuard(slot,
                                                                               sd_bus_slot_unref);
    while (!outcome.done) {
        const int processed = sd_bus_process(bus, nullptr);
        check(processed, "D-Bus");
        // A positive result means more work may be queued, so it is processed again before any
        // wait.
        if (processed > 0 || outcome.done) {
            continue;
        }
        // Checked only when sd-bus has nothing left to process, so a reply that is already queued
        // still wins over an expired deadline.
        if (Clock::now() >= limit.deadline) {
            throw HelperError(ExitCode::DnsRefused, "systemd-resolved did not answer in time");
        }
        const int events = sd_bus_get_events(bus);
        check(events, "D-Bus");
        std::uint64_t until = UINT64_MAX;
        sd_bus_get_timeout(bus, &until);
        WaitLimit step = limit;
        // UINT64_MAX means sd-bus has no timer pending. Otherwise the wait ends at its next
        // timeout, rounded up to whole milliseconds: for example, 1500 µs left gives (1500 + 999)
        // / 1000 = 2 ms, and a time already past gives 0.
        if (until != UINT64_MAX) {
            const auto now = monotonicMicroseconds();
            const auto left = until > now ? until - now : 0;
            step = limit.within(std::chrono::milliseconds((left + 999) / 1000));
        }
        // The result is not needed: the loop processes again and rechecks the deadline whether the
        // wait ended by readiness or by time.
        waitFor(sd_bus_get_fd(bus), static_cast<short>(events), step);
    }
    return std::move(outcome.reply);
}

// The reply's error name, or empty for a successful reply.
std::string errorName(const Message& reply, std::string* text = nullptr) {
    // A null name matches any method error.
    if (!sd_bus_message_is_method_error(reply.get(), nullptr)) {
        return {};
    }
    const sd_bus_error* error = sd_bus_message_get_error(reply.get());
    if (text != nullptr && error->message != nullptr) {
        *text = error->message;
    }
    // Returns a fixed text when the error has no name, so an error reply never yields the empty
    // string that means success.
    return error->name != nullptr ? error->name : "unknown error";
}

Message newManagerCall(sd_bus* bus, const char* method) {
    Message call;
    check(sd_bus_message_new_method_call(bus, call.out(), kResolvedName, kResolvedPath,
                                         kResolvedManager, method),
          method);
    return call;
}

// Includes the error name and, when present, resolved's own message text in the HelperError.
void expectSuccess(const Message& reply, const char* method) {
    std::string text;
    const auto name = errorName(reply, &text);
    if (!name.empty()) {
        throw HelperError(ExitCode::DnsRefused, std::string("systemd-resolved refused ") + method +
                                                    ": " + name +
                                                    (text.empty() ? "" : " (" + text + ")"));
    }
}

// Link indexes name devices of one network namespace; resolved serves the system's. Outside
// it (a container or a test namespace on the system bus) an index would name another device.
bool inSystemNetworkNamespace() {
    // Two namespaces are the same exactly when their /proc links have the same device and inode.
    struct stat own {
    }, system{};
    if (stat("/proc/self/ns/net", &own) != 0 || stat("/proc/1/ns/net", &system) != 0) {
        return true; // cannot tell (no right to look at process 1): assume the usual case
    }
    return own.st_dev == system.st_dev && own.st_ino == system.st_ino;
}

} // namespace

ResolvedDns::~ResolvedDns() {
    sd_bus_flush_close_unref(bus_);
}

std::unique_ptr<ResolvedDns> ResolvedDns::connect(const WaitLimit& limit, std::string* why) {
    // When DBUS_SYSTEM_BUS_ADDRESS is set, the namespace check is skipped and the given bus is
    // used as it stands.
    if (std::getenv("DBUS_SYSTEM_BUS_ADDRESS") == nullptr && !inSystemNetworkNamespace()) {
        *why = "not in the system's network namespace";
        return nullptr;
    }
    sd_bus* bus = nullptr;
    if (const int opened = sd_bus_open_system(&bus); opened < 0) {
        *why = std::string("no system bus (") + std::strerror(-opened) + ")";
        return nullptr;
    }
    // Wrapped at once, so a throw from the checks below still closes the bus through the
    // destructor.
    std::unique_ptr<ResolvedDns> resolved(new ResolvedDns(bus));
    // Asked first, so that a resolved that is not running is never started by the call.
    Message call;
    // This is sent to the bus daemon itself, not to resolved, so asking it cannot activate
    // resolved.
    check(sd_bus_message_new_method_call(bus, call.out(), "org.freedesktop.DBus",
                                         "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "NameHasOwner"),
          "NameHasOwner");
    check(sd_bus_message_append(call.get(), "s", kResolvedName), "NameHasOwner");
    const auto reply = callAndWait(bus, call.get(), limit);
    expectSuccess(reply, "NameHasOwner");
    int hasOwner = 0;
    // A D-Bus boolean is read as an int.
    check(sd_bus_message_read(reply.get(), "b", &hasOwner), "NameHasOwner");
    if (!hasOwner) {
        *why = "systemd-resolved does not run";
        return nullptr;
    }
    return resolved;
}

// Three calls are sent in order, and a refusal throws, so the later calls are not sent. A caller
// must then revert the link, not assume nothing changed.
void ResolvedDns::useForAllDomains(int ifindex, const std::vector<IpAddress>& servers,
                                   const WaitLimit& limit) {
    {
        auto call = newManagerCall(bus_, "SetLinkDNS");
        check(sd_bus_message_append(call.get(), "i", ifindex), "SetLinkDNS");
        // An array of (family, address bytes) records, one per server, with the bytes taken from
        // the address's data() and size().
        check(sd_bus_message_open_container(call.get(), 'a', "(iay)"), "SetLinkDNS");
        for (const auto& server : servers) {
            check(sd_bus_message_open_container(call.get(), 'r', "iay"), "SetLinkDNS");
            check(sd_bus_message_append(call.get(), "i", server.addressFamily()), "SetLinkDNS");
            check(sd_bus_message_append_array(call.get(), 'y', server.data(), server.size()),
                  "SetLinkDNS");
            check(sd_bus_message_close_container(call.get()), "SetLinkDNS");
        }
        check(sd_bus_message_close_container(call.get()), "SetLinkDNS");
        expectSuccess(callAndWait(bus_, call.get(), limit), "SetLinkDNS");
    }
    {
        // "~.": a routing-only domain that matches every name.
        auto call = newManagerCall(bus_, "SetLinkDomains");
        // An array with one entry: the domain "." with the routing-only flag set to true.
        check(sd_bus_message_append(call.get(), "ia(sb)", ifindex, 1, ".", 1), "SetLinkDomains");
        expectSuccess(callAndWait(bus_, call.get(), limit), "SetLinkDomains");
    }
    {
        auto call = newManagerCall(bus_, "SetLinkDefaultRoute");
        check(sd_bus_message_append(call.get(), "ib", ifindex, 1), "SetLinkDefaultRoute");
        const auto reply = callAndWait(bus_, call.get(), limit);
        // Versions before 240 lack it; "~." alone routes every look-up there.
        if (errorName(reply) != SD_BUS_ERROR_UNKNOWN_METHOD) {
            expectSuccess(reply, "SetLinkDefaultRoute");
        }
    }
}

void ResolvedDns::revert(int ifindex, const WaitLimit& limit) {
    auto call = newManagerCall(bus_, "RevertLink");
    check(sd_bus_message_append(call.get(), "i", ifindex), "RevertLink");
    const auto reply = callAndWait(bus_, call.get(), limit);
    // NoSuchLink means resolved no longer knows the link, which counts as already reverted.
    if (errorName(reply) != "org.freedesktop.resolve1.NoSuchLink") {
        expectSuccess(reply, "RevertLink");
    }
}

} // namespace zuvo::route_helper

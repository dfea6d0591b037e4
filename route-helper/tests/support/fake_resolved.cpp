/*
 * Provides a private D-Bus daemon and a fake of systemd-resolved's link methods served on it.
 * PrivateBus starts dbus-daemon on a socket in its temporary folder and probes until the socket
 * accepts connections. FakeResolved runs a worker thread that connects to that address, exports
 * four Manager methods on the resolve1 object path, claims the resolve1 name and records each call
 * as a text line under a mutex; the constructor waits for the thread to report success or a reason
 * through a promise. Shutdown writes to an eventfd that wakes the thread's poll, then joins the
 * thread.
 */
#include "route-helper/tests/support/fake_resolved.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace zuvo::route_helper::testing {

namespace {

// Probes by connecting once; the descriptor closes as fd leaves scope. The zeroed address and the
// size - 1 bound keep sun_path terminated.
bool accepts(const std::string& socketPath) {
    const platform::posix::FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    return connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Only an address of a known family with the matching length is formatted; anything else shows as
// "(bad address)" in the recorded line instead of failing the call.
std::string addressText(int family, const void* bytes, std::size_t size) {
    char text[INET6_ADDRSTRLEN] = {};
    if ((family == AF_INET && size == 4) || (family == AF_INET6 && size == 16)) {
        inet_ntop(family, bytes, text, sizeof text);
        return text;
    }
    return "(bad address)";
}

int onSetLinkDns(sd_bus_message* message, void* data, sd_bus_error*);
int onSetLinkDomains(sd_bus_message* message, void* data, sd_bus_error*);
int onSetLinkDefaultRoute(sd_bus_message* message, void* data, sd_bus_error*);
int onRevertLink(sd_bus_message* message, void* data, sd_bus_error*);

// Each method is flagged as callable by unprivileged clients, so the helper under test needs no
// special bus policy.
const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetLinkDNS", "ia(iay)", "", onSetLinkDns, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetLinkDomains", "ia(sb)", "", onSetLinkDomains, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetLinkDefaultRoute", "ib", "", onSetLinkDefaultRoute,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RevertLink", "i", "", onRevertLink, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

} // namespace

// Handlers reach the fake's private members through this friend-like bridge.
struct FakeResolvedAccess {
    static void record(void* fake, std::string call) {
        static_cast<FakeResolved*>(fake)->record(std::move(call));
    }
    // Read without the mutex: refuseDns_ is set in the constructor's initializer before the thread
    // starts and is not assigned anywhere else.
    static bool refusesDns(void* fake) { return static_cast<FakeResolved*>(fake)->refuseDns_; }
};

namespace {

int onSetLinkDns(sd_bus_message* message, void* data, sd_bus_error*) {
    int ifindex = 0;
    sd_bus_message_read(message, "i", &ifindex);
    std::string call = "SetLinkDNS " + std::to_string(ifindex);
    sd_bus_message_enter_container(message, 'a', "(iay)");
    // Each element is a struct of address family and byte array; entering returns 0 at the end of
    // the array, which ends the loop.
    while (sd_bus_message_enter_container(message, 'r', "iay") > 0) {
        int family = 0;
        const void* bytes = nullptr;
        std::size_t size = 0;
        sd_bus_message_read(message, "i", &family);
        sd_bus_message_read_array(message, 'y', &bytes, &size);
        sd_bus_message_exit_container(message);
        call += " " + addressText(family, bytes, size);
    }
    sd_bus_message_exit_container(message);
    FakeResolvedAccess::record(data, call);
    // The call is recorded before it is refused, so tests can see that the helper tried it.
    if (FakeResolvedAccess::refusesDns(data)) {
        return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_ACCESS_DENIED, "not allowed");
    }
    return sd_bus_reply_method_return(message, "");
}

int onSetLinkDomains(sd_bus_message* message, void* data, sd_bus_error*) {
    int ifindex = 0;
    sd_bus_message_read(message, "i", &ifindex);
    std::string call = "SetLinkDomains " + std::to_string(ifindex);
    sd_bus_message_enter_container(message, 'a', "(sb)");
    const char* name = nullptr;
    int routeOnly = 0;
    while (sd_bus_message_read(message, "(sb)", &name, &routeOnly) > 0) {
        // A "~" prefix marks a routing-only domain, as in the header's "SetLinkDomains 4 ~."
        // example.
        call += std::string(" ") + (routeOnly ? "~" : "") + name;
    }
    sd_bus_message_exit_container(message);
    FakeResolvedAccess::record(data, call);
    return sd_bus_reply_method_return(message, "");
}

int onSetLinkDefaultRoute(sd_bus_message* message, void* data, sd_bus_error*) {
    int ifindex = 0;
    int enabled = 0;
    sd_bus_message_read(message, "ib", &ifindex, &enabled);
    FakeResolvedAccess::record(data, "SetLinkDefaultRoute " + std::to_string(ifindex) +
                                         (enabled ? " yes" : " no"));
    return sd_bus_reply_method_return(message, "");
}

int onRevertLink(sd_bus_message* message, void* data, sd_bus_error*) {
    int ifindex = 0;
    sd_bus_message_read(message, "i", &ifindex);
    FakeResolvedAccess::record(data, "RevertLink " + std::to_string(ifindex));
    return sd_bus_reply_method_return(message, "");
}

} // namespace

// The bus socket and the daemon's log both live in the temporary folder, so each bus is private to
// one test and removed with it.
PrivateBus::PrivateBus() {
    const auto socketPath = (folder_.path() / "bus").string();
    address_ = "unix:path=" + socketPath;
    platform::SpawnRequest request;
    request.executable = "/usr/bin/dbus-daemon";
    request.arguments = {"--session", "--nofork", "--nopidfile", "--address=" + address_};
    request.outputFile = (folder_.path() / "daemon.log").string();
    daemon_ = platform::Process::spawn(request);
    if (!daemon_) {
        throw std::runtime_error("cannot start dbus-daemon");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(socketPath)) {
        // Gives up after 10 s, or as soon as waitForExit reports that the daemon has ended,
        // instead of probing a socket that will never appear.
        if (std::chrono::steady_clock::now() > deadline || daemon_->waitForExit({})) {
            throw std::runtime_error("dbus-daemon did not come up");
        }
        // Waits up to 5 ms for an exit, pacing the probes.
        daemon_->waitForExit(std::chrono::milliseconds(5));
    }
}

PrivateBus::~PrivateBus() {
    if (daemon_) {
        daemon_->terminate(std::chrono::seconds(5));
    }
}

FakeResolved::FakeResolved(const std::string& busAddress, bool refuseDns)
    : refuseDns_(refuseDns), stop_(eventfd(0, EFD_CLOEXEC)) {
    auto ready = ready_.get_future();
    // The lambda holds its own copy of busAddress, which serve reads through a reference while the
    // constructor may already have returned.
    thread_ = std::thread([this, busAddress] { serve(busAddress); });
    // If the thread gives no answer within 10 s, the timeout text becomes the failure, and
    // stopServing signals the thread and joins it before the throw.
    const std::string failure =
        ready.wait_for(std::chrono::seconds(10)) == std::future_status::ready
            ? ready.get()
            : "no answer from the private bus";
    if (!failure.empty()) {
        stopServing();
        throw std::runtime_error("fake resolved: " + failure);
    }
}

FakeResolved::~FakeResolved() {
    stopServing();
}

void FakeResolved::stopServing() {
    // The joinable check lets both the constructor's failure path and the destructor call this; a
    // second call finds the thread already joined and does nothing.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = write(stop_.get(), &one, sizeof one);
        thread_.join();
    }
}

std::vector<std::string> FakeResolved::calls() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can inspect it while the thread keeps
    // recording.
    return calls_;
}

void FakeResolved::record(std::string call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeResolved::serve(const std::string& busAddress) {
    sd_bus* bus = nullptr;
    // Each setup step runs only if the previous one succeeded, and the first negative result is
    // passed to the constructor as its strerror text; owner flushes and closes the connection on
    // every return path.
    sd_bus_new(&bus);
    const std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> owner(
        bus, sd_bus_flush_close_unref);
    int result = sd_bus_set_address(bus, busAddress.c_str());
    if (result >= 0) {
        result = sd_bus_set_bus_client(bus, 1);
    }
    if (result >= 0) {
        result = sd_bus_start(bus);
    }
    if (result >= 0) {
        result = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/resolve1",
                                          "org.freedesktop.resolve1.Manager", kManager, this);
    }
    if (result >= 0) {
        result = sd_bus_request_name(bus, "org.freedesktop.resolve1", 0);
    }
    if (result < 0) {
        ready_.set_value(std::strerror(-result));
        return;
    }
    // An empty string tells the constructor that the name is held and calls will be served.
    ready_.set_value({});
    for (;;) {
        result = sd_bus_process(bus, nullptr);
        if (result < 0) {
            return;
        }
        // A positive result means a message was handled and more may be queued, so processing
        // repeats before any poll.
        if (result > 0) {
            continue;
        }
        pollfd entries[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                             {stop_.get(), POLLIN, 0}};
        // Blocks without a timeout until there is bus traffic or a stop signal; an interrupted
        // poll goes round the loop again.
        if (poll(entries, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // Any event on the stop descriptor ends the thread, even when bus traffic is also pending.
        if (entries[1].revents != 0) {
            return;
        }
    }
}

} // namespace zuvo::route_helper::testing

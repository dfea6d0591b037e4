/*
 * Builds and tears down an isolated network namespace for each test: the constructor removes
 * namespaces left by test processes that have died, creates a uniquely named one and gives it a
 * veth uplink with IPv4 and IPv6 default routes. addTunnel creates a TUN device inside it by
 * opening /dev/net/tun from a thread that has joined the namespace, and keeps the descriptor, so
 * the device lasts until removeTunnel or the destructor closes it. Queries run ip with -n against
 * the namespace and return route listings, interface indexes or a short summary of the path to an
 * address.
 */
#include "route-helper/tests/support/test_network.h"

#include "route-helper/tests/support/command.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zuvo::route_helper::testing {

namespace {

// Names are this prefix, the pid and a counter, which lets deleteAbandonedNamespaces find a
// namespace's process.
constexpr const char* kNamePrefix = "zuvo-pm-";

// Splits on whitespace, so no argument passed through ip() can contain a space.
std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) {
        result.push_back(word);
    }
    return result;
}

std::filesystem::path hostsFolder(const std::string& name) {
    return std::filesystem::path("/etc/netns") / name;
}

void deleteNamespace(const std::string& name) {
    // Errors are ignored so teardown also works on a half-built namespace; the namespace's hosts
    // folder goes too.
    runCommand({"ip", "netns", "delete", name});
    std::error_code ignored;
    std::filesystem::remove_all(hostsFolder(name), ignored);
}

// Namespaces of test processes that no longer run (killed before their destructors ran).
void deleteAbandonedNamespaces() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", error)) {
        const auto name = entry.path().filename().string();
        if (name.rfind(kNamePrefix, 0) != 0) {
            continue;
        }
        // atol stops at the "-" before the counter, so "zuvo-pm-1234-0" yields 1234.
        const auto pid = std::atol(name.c_str() + std::strlen(kNamePrefix));
        // Only ESRCH proves the process is gone; with EPERM it still exists under another user, so
        // its namespace is kept.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            deleteNamespace(name);
        }
    }
}

// Opens /dev/net/tun inside the namespace: the device is created there and lives as long as
// the descriptor, as it does for the engine.
int openTunnelIn(const std::string& name) {
    int fd = -1;
    std::string failure;
    // setns moves only the calling thread, so a short-lived thread joins the namespace while the
    // test's own thread stays where it was; the descriptor stays open after the thread ends.
    std::thread([&] {
        const int netns = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (netns < 0 || setns(netns, CLONE_NEWNET) != 0) {
            failure = std::string("setns: ") + std::strerror(errno);
            if (netns >= 0) {
                close(netns);
            }
            return;
        }
        close(netns);
        fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
        ifreq request{};
        // IFF_NO_PI gives bare packets with no extra header, and the device takes the name
        // kTunnel.
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        std::strncpy(request.ifr_name, kTunnel, IFNAMSIZ - 1);
        if (fd < 0 || ioctl(fd, TUNSETIFF, &request) != 0) {
            failure = std::string("tun: ") + std::strerror(errno);
            if (fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
    }).join();
    if (fd < 0) {
        throw std::runtime_error(failure);
    }
    return fd;
}

} // namespace

std::string TestNetwork::unavailableReason() {
    if (geteuid() != 0) {
        return "network namespaces need root; run the route helper's tests as root";
    }
    if (access("/dev/net/tun", R_OK | W_OK) != 0) {
        return "no /dev/net/tun";
    }
    if (runCommand({"ip", "-V"}).exitCode != 0) {
        return "no ip command (iproute2)";
    }
    return {};
}

TestNetwork::TestNetwork() {
    // The counter keeps names unique among the networks of one process.
    static std::atomic<int> counter{0};
    deleteAbandonedNamespaces();
    name_ = kNamePrefix + std::to_string(getpid()) + "-" + std::to_string(counter++);
    runChecked({"ip", "netns", "add", name_});
    try {
        // No duplicate address detection: addresses are usable at once, and the tables do
        // not change later on their own.
        runChecked({"ip", "netns", "exec", name_, "sysctl", "-qw", "net.ipv6.conf.all.accept_dad=0",
                    "net.ipv6.conf.default.accept_dad=0"});
        ip("link set lo up");
        ip("link add uplink0 type veth peer name peer0");
        ip("link set peer0 up");
        ip("link set uplink0 up");
        ip("address add 10.77.0.2/24 dev uplink0");
        ip("address add fd77::2/64 dev uplink0 nodad");
        ip("route add default via 10.77.0.1 dev uplink0");
        ip("-6 route add default via fd77::1 dev uplink0");
    } catch (...) {
        deleteNamespace(name_);
        throw;
    }
}

TestNetwork::~TestNetwork() {
    // The descriptor is closed before the namespace is deleted.
    tunnel_.reset();
    deleteNamespace(name_);
}

void TestNetwork::addTunnel(bool withIpv6) {
    tunnel_.reset(openTunnelIn(name_));
    ip("address add 198.18.0.1/30 dev zuvo_vpn0");
    if (withIpv6) {
        ip("address add fd18::1/64 dev zuvo_vpn0 nodad");
    }
    ip("link set zuvo_vpn0 up");
}

void TestNetwork::removeTunnel() {
    tunnel_.reset();
    // The kernel unregisters the device once the last descriptor is gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls ip link show until it fails, yielding between tries; a device still present after 10 s
    // throws.
    while (runCommand({"ip", "-n", name_, "link", "show", kTunnel}).exitCode == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the tunnel device outlived its descriptor");
        }
        std::this_thread::yield();
    }
}

void TestNetwork::setHosts(const std::string& text) {
    std::filesystem::create_directories(hostsFolder(name_));
    // ip netns exec bind-mounts /etc/netns/<name>/hosts over /etc/hosts for the programs it runs,
    // so this file is what the helper resolves names against.
    std::ofstream(hostsFolder(name_) / "hosts") << text;
}

std::string TestNetwork::pathTo(const std::string& address) const {
    const auto result = runCommand({"ip", "-j", "-n", name_, "route", "get", address});
    if (result.exitCode != 0) {
        if (result.output.find("No route to host") != std::string::npos) {
            return "unreachable";
        }
        if (result.output.find("Network is unreachable") != std::string::npos) {
            return "no route";
        }
        throw std::runtime_error("ip route get " + address + ": " + result.output);
    }
    const auto routes = nlohmann::json::parse(result.output);
    // Only the first route in the JSON answer is used.
    const auto& route = routes.at(0);
    if (route.value("type", "") == "local") {
        return "local";
    }
    std::string path;
    if (route.contains("gateway")) {
        path = "via " + route["gateway"].get<std::string>() + " ";
    }
    return path + "dev " + route.at("dev").get<std::string>();
}

std::string TestNetwork::mainTables() const {
    return ip("-4 route show table main") + ip("-6 route show table main");
}

std::string TestNetwork::helperRoutes() const {
    // Lists only the routes in the main tables of both families that carry protocol 90.
    return ip("-4 route show table main proto 90") + ip("-6 route show table main proto 90");
}

int TestNetwork::ifindex(const std::string& device) const {
    // Takes the ifindex field from ip's JSON description of the device inside the namespace.
    return nlohmann::json::parse(ip("-j link show " + device)).at(0).at("ifindex").get<int>();
}

void TestNetwork::addForeignRoute(const std::string& route) {
    ip("route add " + route);
}

// Every command gets -n and the namespace name and must exit with 0; its output is returned.
std::string TestNetwork::ip(const std::string& arguments) const {
    std::vector<std::string> command{"ip", "-n", name_};
    for (auto& word : words(arguments)) {
        command.push_back(std::move(word));
    }
    return runChecked(command);
}

} // namespace zuvo::route_helper::testing

#include "platform/paths.h"
#include "platform/physical_network.h"

#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zuvo::platform {
namespace {

// A machine has a handful of interfaces; a folder with more than this is not /sys/class/net.
constexpr std::size_t kMaxInterfaces = 1024;
constexpr std::size_t kOperstateLimit = 64;

std::filesystem::path interfacesFolder() {
    if (auto folder = overrideValue("ZUVO_VPN_SYSFS_NET_DIR")) {
        return pathFromUtf8(*folder);
    }
    return "/sys/class/net";
}

// The start of a small attribute file. sysfs reports every attribute as 4096 bytes long, so
// the size cannot say where the text ends.
std::string readAttribute(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string bytes(kOperstateLimit, '\0');
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Virtual interfaces (loopback, bridges, tunnels, our own TUN device) have no `device` link
// to a bus device.
bool isPhysicalAndUp(const std::filesystem::path& interface) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(interface / "device", error))) {
        return false;
    }
    return physicalNetworkAnswer(readAttribute(interface / "operstate")).status == "UP";
}

} // namespace

PhysicalNetworkQuery queryPhysicalNetwork(std::chrono::milliseconds, std::stop_token) {
    const std::filesystem::path folder = interfacesFolder();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return PhysicalNetworkQuery::failed("cannot read " + pathToUtf8(folder) + ": " +
                                            error.message());
    }
    bool up = false;
    std::size_t seen = 0;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (++seen > kMaxInterfaces) {
            return PhysicalNetworkQuery::failed(pathToUtf8(folder) + " holds more than " +
                                                std::to_string(kMaxInterfaces) + " entries");
        }
        up = up || isPhysicalAndUp(entries->path());
    }
    if (error) {
        return PhysicalNetworkQuery::failed("cannot read " + pathToUtf8(folder) + ": " +
                                            error.message());
    }
    return physicalNetworkAnswer(up ? "UP" : "DOWN");
}

} // namespace zuvo::platform

/*
 * Turns the helper's record of changes into line-based text and back, and keeps that text on disk.
 * formatState writes a header, a host line and one line per change through LineFormatter.
 * parseState checks the size and the final line feed, then the header, then the host, then each
 * change through parseRoute or parseDns, and throws a StateFile HelperError naming the line at the
 * first fault. StateStore::load reads only a regular file, without following a link, and passes
 * the text to parseState; save and remove both end by fsyncing the folder.
 */
#include "route-helper/state_file.h"

#include "platform/files.h"
#include "platform/posix/file_descriptor.h"
#include "route-helper/helper_error.h"
#include "route-helper/host_name.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::route_helper {

namespace {

using platform::posix::FileDescriptor;

// The first line must equal this whole string; parseState compares the entire line.
constexpr std::string_view kHeader = "pathmender-state 1";
constexpr std::size_t kMaxInterfaceNameLength = 15; // IFNAMSIZ less its terminator

// Splits on each single space and keeps empty words: "a  b" gives "a", "", "b", and an empty line
// gives one empty word, so words[0] always exists and a doubled or trailing space fails later
// checks.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const auto end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// from_chars has to use up the whole text, so "3x" and "+3" fail; the accepted range is 0..max,
// and leading zeros pass ("032" reads as 32).
std::optional<long long> parseNumber(std::string_view text, long long max) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

// Interface indexes are 1..INT_MAX; 0 is refused.
std::optional<int> parseIfindex(std::string_view text) {
    const auto value = parseNumber(text, std::numeric_limits<int>::max());
    if (!value || *value == 0) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

bool hasHostBits(const IpAddress& address, unsigned prefixLength) {
    for (unsigned bit = prefixLength; bit < address.maxPrefixLength(); ++bit) {
        if (address.data()[bit / 8] & (0x80 >> (bit % 8))) {
            return true;
        }
    }
    return false;
}

// 1 to 15 printable ASCII characters, with no space, '/' or ':'.
bool isInterfaceName(std::string_view name) {
    if (name.empty() || name.size() > kMaxInterfaceNameLength) {
        return false;
    }
    for (const char c : name) {
        if (c <= ' ' || c > '~' || c == '/' || c == ':') {
            return false;
        }
    }
    return true;
}

// An unreachable route has exactly three words; a unicast route must end with "dev IFINDEX",
// optionally preceded by "via GATEWAY" of the destination's family.
std::optional<RouteEntry> parseRoute(const std::vector<std::string_view>& words) {
    // route KIND PREFIX [via GATEWAY] [dev IFINDEX]
    if (words.size() < 3) {
        return std::nullopt;
    }
    RouteEntry route;
    if (words[1] == "unicast") {
        route.kind = RouteEntry::Kind::Unicast;
    } else if (words[1] == "unreachable") {
        route.kind = RouteEntry::Kind::Unreachable;
    } else {
        return std::nullopt;
    }
    const auto slash = words[2].find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto destination = IpAddress::parse(words[2].substr(0, slash));
    if (!destination) {
        return std::nullopt;
    }
    // Never a default route: the helper adds none, so removing one is never asked of it.
    const auto length = parseNumber(words[2].substr(slash + 1), destination->maxPrefixLength());
    // The prefix length must be 1..maxPrefixLength, and the address must have no bits set beyond
    // it.
    if (!length || *length == 0 || hasHostBits(*destination, static_cast<unsigned>(*length))) {
        return std::nullopt;
    }
    route.destination = *destination;
    route.prefixLength = static_cast<std::uint8_t>(*length);

    std::size_t next = 3;
    if (route.kind == RouteEntry::Kind::Unreachable) {
        return next == words.size() ? std::optional(route) : std::nullopt;
    }
    // "via" counts only when a word follows it; the dev check below then rejects anything left
    // over.
    if (next + 1 < words.size() && words[next] == "via") {
        route.gateway = IpAddress::parse(words[next + 1]);
        if (!route.gateway || route.gateway->family() != route.destination.family()) {
            return std::nullopt;
        }
        next += 2;
    }
    // Exactly two words must remain, "dev" and the index; extra words or a missing dev make the
    // route malformed.
    if (next + 2 != words.size() || words[next] != "dev") {
        return std::nullopt;
    }
    const auto ifindex = parseIfindex(words[next + 1]);
    if (!ifindex) {
        return std::nullopt;
    }
    route.ifindex = *ifindex;
    return route;
}

// "dns IFINDEX IFNAME", exactly three words.
std::optional<TunnelDnsEntry> parseDns(const std::vector<std::string_view>& words) {
    if (words.size() != 3 || !isInterfaceName(words[2])) {
        return std::nullopt;
    }
    const auto ifindex = parseIfindex(words[1]);
    if (!ifindex) {
        return std::nullopt;
    }
    return TunnelDnsEntry{*ifindex, std::string(words[2])};
}

// Writes the forms that parseRoute and parseDns read; an unreachable route is written without
// gateway or dev, whatever those fields hold.
struct LineFormatter {
    std::string operator()(const RouteEntry& route) const {
        std::string line = "route ";
        line += route.kind == RouteEntry::Kind::Unreachable ? "unreachable " : "unicast ";
        line += route.destination.text() + "/" + std::to_string(route.prefixLength);
        if (route.kind == RouteEntry::Kind::Unicast) {
            if (route.gateway) {
                line += " via " + route.gateway->text();
            }
            line += " dev " + std::to_string(route.ifindex);
        }
        return line;
    }
    std::string operator()(const TunnelDnsEntry& dns) const {
        return "dns " + std::to_string(dns.ifindex) + " " + dns.ifname;
    }
};

[[noreturn]] void invalid(std::size_t lineNumber, const std::string& why) {
    throw HelperError(ExitCode::StateFile,
                      "invalid state file, line " + std::to_string(lineNumber) + ": " + why);
}

[[noreturn]] void fileFailure(const std::string& what, const std::filesystem::path& path,
                              int error) {
    throw HelperError(ExitCode::StateFile,
                      what + " " + path.string() + ": " + std::strerror(error));
}

} // namespace

// Every line, the last one included, ends with a line feed, as parseState requires.
std::string formatState(const HelperState& state) {
    std::string text(kHeader);
    text += "\nhost " + state.host + "\n";
    for (const auto& change : state.changes) {
        text += std::visit(LineFormatter{}, change) + "\n";
    }
    return text;
}

HelperState parseState(std::string_view text) {
    if (text.size() > kMaxStateFileBytes) {
        invalid(0, "larger than " + std::to_string(kMaxStateFileBytes) + " bytes");
    }
    // Because the text ends with '\n', find in the loop below always finds a line end, never npos.
    if (text.empty() || text.back() != '\n') {
        invalid(0, "does not end with a line feed");
    }
    HelperState state;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const auto words = split(line);
        // The header and host lines are checked by position, before the change limit and before
        // any change is parsed.
        if (lineNumber == 1) {
            if (line != kHeader) {
                invalid(lineNumber, "not a pathmender state file of this version");
            }
        } else if (lineNumber == 2) {
            if (words.size() != 2 || words[0] != "host" || !isValidHost(words[1])) {
                invalid(lineNumber, "expected the host");
            }
            state.host = std::string(words[1]);
        } else if (state.changes.size() == kMaxStateChanges) {
            invalid(lineNumber, "more than " + std::to_string(kMaxStateChanges) + " changes");
        } else if (words[0] == "route") {
            const auto route = parseRoute(words);
            if (!route) {
                invalid(lineNumber, "malformed route");
            }
            state.changes.emplace_back(*route);
        } else if (words[0] == "dns") {
            const auto dns = parseDns(words);
            if (!dns) {
                invalid(lineNumber, "malformed dns entry");
            }
            state.changes.emplace_back(*dns);
        } else {
            invalid(lineNumber, "unknown entry");
        }
    }
    // A file that holds only the header line has no host.
    if (lineNumber < 2) {
        invalid(lineNumber, "expected the host");
    }
    return state;
}

StateStore::StateStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / "pathmender.state") {}

std::optional<HelperState> StateStore::load() const {
    // No link is followed and nothing but a regular file is read: O_NONBLOCK keeps a FIFO in
    // the file's place from hanging the helper.
    const FileDescriptor fd(open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fileFailure("cannot open", file_, errno);
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        fileFailure("cannot read", file_, errno);
    }
    // Only a regular file is read; a directory, FIFO or device in its place is a StateFile error.
    if (!S_ISREG(info.st_mode)) {
        throw HelperError(ExitCode::StateFile, file_.string() + " is not a regular file");
    }
    std::string text;
    char buffer[4096];
    // Reading stops once the text grows past the limit, so at most one 4096-byte buffer beyond 16
    // KiB is held, and parseState then rejects the text by its size.
    while (text.size() <= kMaxStateFileBytes) {
        const ssize_t got = read(fd.get(), buffer, sizeof buffer);
        // A read cut short by a signal is retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fileFailure("cannot read", file_, errno);
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return parseState(text);
}

// The error code from writeTextFile is reported as an errno text.
void StateStore::save(const HelperState& state) const {
    std::uint32_t error = 0;
    if (!platform::writeTextFile(file_, formatState(state), &error)) {
        fileFailure("cannot write", file_, static_cast<int>(error));
    }
    syncFolder();
}

void StateStore::remove() const {
    if (unlink(file_.c_str()) != 0 && errno != ENOENT) {
        fileFailure("cannot remove", file_, errno);
    }
    syncFolder();
}

// fsync on the folder itself makes the new or removed directory entry durable; a failed open and a
// failed fsync both throw with errno.
void StateStore::syncFolder() const {
    const FileDescriptor fd(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || fsync(fd.get()) != 0) {
        fileFailure("cannot sync", folder_, errno);
    }
}

} // namespace zuvo::route_helper

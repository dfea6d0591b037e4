// `status` round trips against the running service versus the floor of the same exchange on
// a bare SOCK_SEQPACKET socket (connect, send, receive, close); the time to an answer while
// a crowd of silent clients stays connected; then the service's resident memory and open
// descriptors before and after 10,000 sequential requests.
#include "platform/ipc.h"
#include "platform/utf.h"
#include "tests/support/service_process.h"
#include "tests/support/silent_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zuvo::test_support::ServiceProcess;

constexpr int kRounds = 5; // alternating blocks, so drift hits both sides alike
constexpr int kPerBlock = 4000;
// Sent after the warm-up requests. Memory and descriptors are compared before and after these.
constexpr int kSequentialRequests = 10000;

// The floor: a server that does nothing but accept, read one message, answer and close.
class BareServer {
public:
    // The path is cut to sun_path's size minus one. The zeroed address keeps it terminated.
    explicit BareServer(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 16) != 0) {
            std::perror("bare server");
            std::exit(1);
        }
        thread_ = std::thread([this] { serve(); });
    }
    // stopping_ is set before the listener is woken, so the serve loop sees it after accept4
    // returns. The join comes before close, so the socket is not closed under the thread.
    ~BareServer() {
        stopping_ = true;
        zuvo::platform::ipc::wakeListener(path_);
        thread_.join();
        close(fd_);
        unlink(path_.c_str());
    }

private:
    void serve() {
        // Built once, outside the loop, so the floor holds no encoding work per request.
        const std::string answer =
            zuvo::platform::encodeWireMessage(u"ok=true;exitCode=0;message=service running");
        // Sized to the service's read limit, so both servers read at most the same number of
        // bytes.
        char buffer[zuvo::platform::ipc::kRequestReadLimit];
        while (!stopping_) {
            const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            // Answers only a non-empty read. MSG_NOSIGNAL turns a closed peer into an error
            // instead of SIGPIPE ending the bench.
            if (recv(client, buffer, sizeof buffer, 0) > 0) {
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            close(client);
        }
    }

    std::string path_;
    int fd_ = -1;
    // Atomic because the destructor's thread writes it while the serve thread reads it.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Median microseconds of one round trip over `count` exchanges.
double medianRoundTrip(const std::string& endpoint, int count) {
    const std::string request = zuvo::platform::encodeWireMessage(u"status");
    std::vector<double> samples;
    samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const auto result = zuvo::platform::ipc::exchange(endpoint, request);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // Checked after the sample is taken. Any stage other than Answered ends the program with
        // status 1.
        if (result.stage != zuvo::platform::ipc::ExchangeResult::Stage::Answered) {
            std::fprintf(stderr, "exchange failed at stage %d, error %u\n", int(result.stage),
                         result.errorCode);
            std::exit(1);
        }
    }
    // Partially orders the samples in linear time, which is enough to find the upper middle value:
    // index 2000 of 4000.
    std::nth_element(samples.begin(), samples.begin() + count / 2, samples.end());
    return samples[count / 2];
}

// Time to an answer, busy answers tried again like the client program does (every 20 ms),
// while a thread keeps `silentCount` silent clients connected: it replaces each one the
// service drops and keeps trying while the backlog is full.
void answerAmongSilentClients(const std::string& endpoint, std::size_t silentCount) {
    using zuvo::test_support::SilentClient;
    std::atomic<bool> done{false};
    std::atomic<std::size_t> peak{0};
    std::thread crowd([&] {
        std::deque<std::unique_ptr<SilentClient>> open;
        while (!done) {
            // A zero wait only polls, removing clients the service has already dropped.
            std::erase_if(open, [](const auto& c) {
                return c->waitUntilDropped(std::chrono::milliseconds(0));
            });
            while (open.size() < silentCount) {
                auto client =
                    std::make_unique<SilentClient>(endpoint, std::chrono::milliseconds(0));
                // A failed connect means the backlog is full. The thread stops refilling and tries
                // again after 5 ms.
                if (!client->connected()) {
                    break;
                }
                open.push_back(std::move(client));
            }
            // Load then store is enough, because only the crowd thread writes peak.
            peak = std::max(peak.load(), open.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the crowd at full size
    const std::string request = zuvo::platform::encodeWireMessage(u"status");
    std::vector<double> samples;
    int busy = 0;
    // Samples for 5 s. Each sample includes every 20 ms retry after a busy answer, followed by a
    // 10 ms pause.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
        const auto start = Clock::now();
        for (;;) {
            const auto result = zuvo::platform::ipc::exchange(endpoint, request);
            if (result.stage == zuvo::platform::ipc::ExchangeResult::Stage::Answered) {
                break;
            }
            ++busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done = true;
    crowd.join();
    std::sort(samples.begin(), samples.end());
    std::printf("status among %zu silent clients (peak %zu connected, %zu requests): median %.2f "
                "ms, max %.2f ms, %d busy answers tried again (goal: max < 2000 ms)\n",
                silentCount, peak.load(), samples.size(), samples[samples.size() / 2],
                samples.back(), busy);
}

// Reads the VmRSS value in KiB. stol skips the leading spaces and stops at " kB". Returns -1 when
// the line is missing.
long residentKiB(std::uint32_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Each entry of /proc/<pid>/fd is one open descriptor.
long openDescriptors(std::uint32_t pid) {
    const auto folder = "/proc/" + std::to_string(pid) + "/fd";
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator{});
}

} // namespace

int main() {
    ServiceProcess service(ServiceProcess::Environment{{"ZUVO_VPN_SERVICE_LOG", ""}});
    const auto floorPath = (service.root() / "floor.sock").string();
    BareServer floor(floorPath);

    // Results are discarded; these calls only warm up the paths.
    medianRoundTrip(service.endpoint(), 500); // warm-up of both paths
    medianRoundTrip(floorPath, 500);
    std::vector<double> serviceMedians;
    std::vector<double> floorMedians;
    // Service and floor blocks alternate, and the median of the five block medians (index 2) is
    // reported.
    for (int round = 0; round < kRounds; ++round) {
        serviceMedians.push_back(medianRoundTrip(service.endpoint(), kPerBlock));
        floorMedians.push_back(medianRoundTrip(floorPath, kPerBlock));
    }
    std::sort(serviceMedians.begin(), serviceMedians.end());
    std::sort(floorMedians.begin(), floorMedians.end());
    const double serviceUs = serviceMedians[kRounds / 2];
    const double floorUs = floorMedians[kRounds / 2];
    std::printf(
        "status round trip (median of %d x %d): service %.1f us, bare socket floor %.1f us, "
        "ratio %.2f (goal <= 1.5)\n",
        kRounds, kPerBlock, serviceUs, floorUs, serviceUs / floorUs);

    answerAmongSilentClients(service.endpoint(), 40);
    answerAmongSilentClients(service.endpoint(), 500);

    const auto pid = service.processId();
    // The mix includes unknown and over-long requests, so their handling is also checked for
    // leaks.
    const std::vector<std::string> requests = {
        zuvo::platform::encodeWireMessage(u"status"),
        zuvo::platform::encodeWireMessage(u"xray_status"),
        zuvo::platform::encodeWireMessage(u"xray_last_error"),
        zuvo::platform::encodeWireMessage(u"bogus request"),
        std::string(zuvo::platform::ipc::kRequestBufferSize, 'x'), // over-long, unanswered
    };
    // 1000 unmeasured requests let allocations settle before the baseline is read.
    for (int i = 0; i < 1000; ++i) {
        zuvo::platform::ipc::exchange(service.endpoint(), requests[i % requests.size()]);
    }
    const long rssBefore = residentKiB(pid);
    const long fdsBefore = openDescriptors(pid);
    for (int i = 0; i < kSequentialRequests; ++i) {
        zuvo::platform::ipc::exchange(service.endpoint(), requests[i % requests.size()]);
    }
    const long rssAfter = residentKiB(pid);
    const long fdsAfter = openDescriptors(pid);
    std::printf("%d sequential requests: resident memory %ld KiB -> %ld KiB, open descriptors "
                "%ld -> %ld\n",
                kSequentialRequests, rssBefore, rssAfter, fdsBefore, fdsAfter);
    // Exits with 2 on any change, even 1 KiB or one descriptor. The round-trip ratio does not
    // affect the status.
    return rssAfter == rssBefore && fdsAfter == fdsBefore ? 0 : 2;
}

// A full connect and disconnect of the connection state holder through the real engine
// service with the stand-ins, the client program's native handler and the reference backend
// (sign-in, server list, tunnel probes), with every wait of the UI's own sequences set to zero:
// what remains beyond the service's fixed start check is our overhead. Meanwhile a 1 ms timer
// on the GUI thread records its longest gap.
#include "channel/channel_thread.h"
#include "client/native_log.h"
#include "client/program_data_folder.h"
#include "client/v2ray_channel_handler.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "providers/vpn_provider.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "services/native_channel.h"
#include "services/preferences.h"
#include "services/v2ray_channel.h"
#include "testing/await_task.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using zuvo::test::awaitTask;
using zuvo::test_support::ServiceProcess;
using zuvo::test_support::TempDir;

namespace {

// Number of measured rounds. The loop runs one extra warm-up round, so median() sees 20 values and
// picks index 10, the upper of the two middle ones.
constexpr int kConnects = 20;
// The service's own check that a started engine still runs; not a wait of the UI.
constexpr double kServiceStartCheckMs = 700;
constexpr double kConnectGoalMs = 150;
// Compared with the longest gap between 1 ms ticks. Gaps are whole milliseconds, so 16 passes and
// 17 misses.
constexpr double kGapGoalMs = 16;
// The same pair seeds the backend's user and is used for sign-in below, so the sign-in only works
// while both agree.
const char* const kEmail = "bench@zuvo.test";
const char* const kPassword = "bench-password-1";

// The reference backend on free ports of 127.0.0.1.
class DevBackend {
public:
    // Starts the backend, then reads its output file until both addresses appear. If it cannot
    // start or announce them, the whole program exits.
    DevBackend() {
        zuvo::platform::SpawnRequest request;
        request.executable = ZUVO_DEV_BACKEND_PATH;
        // Port 0 lets the system choose free ports, so the real addresses are only known from what
        // the backend writes to its output.
        request.arguments = {"--listen",   "127.0.0.1:0",
                             "--db",       (folder_.path() / "backend.sqlite").string(),
                             "--seed",     "--user-email",
                             kEmail,       "--user-password",
                             kPassword,    "--probe-listen",
                             "127.0.0.1:0"};
        request.outputFile = (folder_.path() / "output.log").string();
        process_ = zuvo::platform::Process::spawn(request);
        if (!process_)
            fail("the reference backend did not start");
        // Polls at most 300 times, 20 ms apart (about 6 s), and stops as soon as both addresses
        // are known.
        for (int i = 0; i < 300 && (baseUrl.empty() || probeUrl.empty()); ++i) {
            std::this_thread::sleep_for(20ms);
            // The file is reopened and read from the start on each pass, so newly written lines
            // are seen. Lines already read set the same values again.
            std::ifstream output(request.outputFile);
            std::string line;
            for (int n = 0; std::getline(output, line); ++n) {
                if (n == 0 && line.rfind("http://", 0) == 0)
                    baseUrl = line;
                // substr(7) drops the seven characters of "probe: ".
                if (line.rfind("probe: ", 0) == 0)
                    probeUrl = line.substr(7);
            }
        }
        if (baseUrl.empty() || probeUrl.empty())
            fail("the reference backend did not announce its addresses");
    }
    ~DevBackend() {
        if (process_)
            process_->terminate(5s);
    }

    // Ends the program with status 1. main also uses it for a missing server list and for a failed
    // connect.
    static void fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    std::string baseUrl;
    std::string probeUrl;

private:
    // Declared before process_, so it is constructed first, and its path is usable in the
    // constructor. It is destroyed after the backend has been terminated.
    TempDir folder_;
    std::optional<zuvo::platform::Process> process_;
};

// Takes a copy and sorts it. For an even count it returns the upper middle value, e.g. index 10 of
// 20. It needs a non-empty vector.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServiceProcess service;
    DevBackend backend;
    TempDir preferences;
    // Preferences go to a file inside a temporary folder, set before any service reads them.
    Preferences::useFile(QString::fromStdString((preferences.path() / "prefs.ini").string()));
    qputenv("ZUVO_VPN_DATA_DIR", zuvo::platform::pathToUtf8(service.dataDir()).c_str());

    const auto log = std::make_shared<zuvo::client::NativeLog>(
        std::vector<std::filesystem::path>{service.root() / "runner_native.log"});
    zuvo::channel::ChannelThread thread;
    zuvo::channel::ChannelRegistry registry(thread);
    zuvo::client::registerV2rayChannel(registry,
                                       std::make_shared<zuvo::client::V2RayChannelHandler>(
                                           zuvo::client::ServicePipeClient(service.endpoint()), log,
                                           &zuvo::client::runtimeConfigFile));
    // Routes native channel calls through this registry. It is reset to nullptr after the rounds,
    // while the registry and thread still exist.
    NativeChannel::setRegistry(&registry);

    // All channel waits are zero, so the connect time holds only work and the service's own start
    // check.
    V2RayChannelTiming channelTiming;
    channelTiming.lockPoll = 0ms;
    channelTiming.enginePollInterval = 0ms;
    channelTiming.safeStopPause = 0ms;
    V2RayChannel::setTiming(channelTiming);

    const QString base = QString::fromStdString(backend.baseUrl);
    const auto storage = std::make_shared<InMemorySecureStorage>();
    const auto network = std::make_shared<const NetworkService>(QStringLiteral("localhost"));
    // One set of clients shares the in-memory token storage. The tokens stored below therefore
    // reach the api and http clients that the provider uses.
    const BackendAccess clients = BackendAccess::create({storage, base, network});
    const auto auth = clients.auth;
    const auto api = clients.api;
    // A missing token becomes an empty string. The expiry is set one hour ahead, long enough for
    // every round.
    const JsonMap session =
        awaitTask(auth->signin(QStringLiteral("bench-device"), kEmail, kPassword));
    awaitTask(auth->setTokens(QString::fromStdString(session.value("accessToken", "")),
                              QDateTime::currentDateTime().addSecs(3600),
                              QString::fromStdString(session.value("refreshToken", ""))));
    Preferences::shared().setString(QStringLiteral("device_xray_client_uuid"),
                                    QStringLiteral("bench-client"));

    // The UI's own pauses are set to zero, for the same reason as the channel timing above.
    VpnTiming timing;
    timing.runningCheckPause = 0ms;
    timing.tunnelCheckPause = 0ms;
    timing.frame = 0ms;
    timing.connectingPause = 0ms;
    VpnProvider::Options options;
    options.api = api;
    options.http = clients.http;
    options.timing = timing;
    options.traceUrl = QUrl(base + QStringLiteral("/cdn-cgi/trace"));
    options.ipUrl = QUrl(QString::fromStdString(backend.probeUrl) + QStringLiteral("/"));
    options.probeHost = QStringLiteral("localhost");
    VpnProvider vpn(options);

    // The list is fetched once, and every round connects to its first server.
    const QList<VpnServer> servers = awaitTask(vpn.getServers());
    if (servers.isEmpty())
        DevBackend::fail("the reference backend listed no servers");

    // The GUI thread's pulse.
    QElapsedTimer pulse;
    // Written by the tick handler through the by-reference capture, and read and reset by main
    // between phases.
    qint64 longestGapMs = 0;
    QTimer ticker;
    // A precise timer keeps the 1 ms interval, so a longer gap reflects a blocked thread rather
    // than timer coarsening.
    ticker.setTimerType(Qt::PreciseTimer);
    const bool verbose = qEnvironmentVariableIsSet("ZUVO_BENCH_VERBOSE");
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart() gives the milliseconds since the previous tick and starts timing the next gap.
        const qint64 gap = pulse.restart();
        if (verbose && gap > kGapGoalMs)
            qWarning("GUI thread gap: %lld ms", static_cast<long long>(gap));
        longestGapMs = std::max(longestGapMs, gap);
    });

    // The same pulse with nothing to do: what the machine itself costs (scheduling, load).
    pulse.start();
    ticker.start(1);
    QElapsedTimer idle;
    idle.start();
    // Sleeps until the next event or 50 ms, letting the ticker run for 3 s with no other work.
    while (idle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    // Keeps the idle maximum and resets the gap to 0, so the connect phase starts its own maximum.
    const qint64 idleGapMs = std::exchange(longestGapMs, 0);

    std::vector<double> connects;
    std::vector<double> disconnects;
    for (int i = 0; i < kConnects + 1; ++i) {
        // The pulse starts only with the first measured round, so gaps of the warm-up round are
        // not counted.
        if (i == 1) {
            pulse.start();
            ticker.start(1);
        }
        QElapsedTimer watch;
        watch.start();
        awaitTask(vpn.startVpn(std::nullopt, servers.first()));
        const double connectMs = double(watch.nsecsElapsed()) / 1e6;
        if (vpn.state() != VpnViewState::connected)
            DevBackend::fail(qPrintable("connect failed: " + vpn.errorText()));
        watch.restart();
        awaitTask(vpn.stopVpn());
        const double disconnectMs = double(watch.nsecsElapsed()) / 1e6;
        if (i > 0) { // the first round warms caches and the backend
            connects.push_back(connectMs);
            disconnects.push_back(disconnectMs);
        }
    }
    ticker.stop();
    NativeChannel::setRegistry(nullptr);

    const double connectMedian = median(connects);
    // A negative value means the connect took less than the assumed start check.
    const double overhead = connectMedian - kServiceStartCheckMs;
    std::printf("connect (median of %d): %.1f ms, of which %.0f ms is the service's start "
                "check\n",
                kConnects, connectMedian, kServiceStartCheckMs);
    std::printf("connect overhead: %.1f ms (goal <= %.0f ms) %s\n", overhead, kConnectGoalMs,
                overhead <= kConnectGoalMs ? "ok" : "MISSED");
    // Disconnect has no goal; it is only printed.
    std::printf("disconnect (median of %d): %.1f ms\n", kConnects, median(disconnects));
    std::printf("longest GUI thread gap while idle (the machine's own noise): %lld ms\n",
                static_cast<long long>(idleGapMs));
    std::printf("longest GUI thread gap: %lld ms (goal <= %.0f ms) %s\n",
                static_cast<long long>(longestGapMs), kGapGoalMs,
                double(longestGapMs) <= kGapGoalMs ? "ok" : "MISSED");
    // Returns 0 even when a goal is missed; the verdicts exist only in the printed text.
    return 0;
}

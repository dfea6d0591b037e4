#pragma once

#include "channel/channel_thread.h"
#include "client/native_log.h"
#include "client/program_data_folder.h"
#include "client/v2ray_channel_handler.h"
#include "model/vpn_server.h"
#include "platform/paths.h"
#include "providers/vpn_provider.h"
#include "services/native_channel.h"
#include "services/preferences.h"
#include "services/v2ray_channel.h"
#include "testing/backend_fixture.h"
#include "tests/support/service_process.h"

#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace zuvo::test {

using namespace std::chrono_literals;
using Calls = std::vector<std::vector<std::string>>;

// Waits as short as the sequences allow; counts stay as the product has them.
inline VpnTiming fastTiming() {
    VpnTiming timing;
    timing.runningCheckPause = 20ms;
    timing.tunnelCheckPause = 10ms;
    timing.frame = 0ms;
    timing.connectingPause = 0ms;
    timing.watchdogPeriod = 150ms;
    timing.connectivityChangePause = 10ms;
    timing.startGrace = 0ms;
    timing.reconnectPause = 50ms;
    timing.dnsLimit = 2000ms;
    timing.probeOpenLimit = 1000ms;
    timing.probeResponseLimit = 1000ms;
    timing.probeBodyLimit = 1000ms;
    timing.tcpProbeLimit = 500ms;
    return timing;
}

inline void useFastChannelTiming() {
    V2RayChannelTiming fast = V2RayChannel::timing();
    fast.lockPoll = 10ms;
    fast.enginePollInterval = 50ms;
    fast.safeStopPause = 10ms;
    V2RayChannel::setTiming(fast);
}

// A server of the backend's seed kind: reality over TCP.
inline VpnServer testServer(qint64 id, const QString& host = QStringLiteral("203.0.113.7")) {
    VpnServer server;
    server.id = id;
    server.name = QStringLiteral("Server %1").arg(id);
    server.host = host;
    server.port = 443;
    server.type = QStringLiteral("tcp");
    server.security = QStringLiteral("reality");
    server.sni = QStringLiteral("www.example.com");
    server.fingerprint = QStringLiteral("chrome");
    server.publicKey = QStringLiteral("cHVibGljLWtleQ");
    server.shortId = QStringLiteral("6ba85179");
    server.flow = QStringLiteral("xtls-rprx-vision");
    server.encryption = QStringLiteral("none");
    server.available = true;
    return server;
}

// A folder laid out like /sys/class/net with one physical interface, read by the physical
// network check through ZUVO_VPN_SYSFS_NET_DIR.
class PhysicalNetwork {
public:
    PhysicalNetwork() {
        QDir(folder_.path()).mkpath(QStringLiteral("eth0/device"));
        setUp(true);
        qputenv("ZUVO_VPN_SYSFS_NET_DIR", folder_.path().toUtf8());
    }
    ~PhysicalNetwork() { qunsetenv("ZUVO_VPN_SYSFS_NET_DIR"); }

    void setUp(bool up) {
        std::ofstream(folder_.filePath(QStringLiteral("eth0/operstate")).toStdString())
            << (up ? "up\n" : "down\n");
    }

private:
    QTemporaryDir folder_;
};

// The tunnel probes' far side: a trace page and an address service on 127.0.0.1.
class TunnelProbes {
public:
    TunnelProbes() { answer(true); }

    void answer(bool working) {
        if (working) {
            server.always("GET", "/cdn-cgi/trace", {200, {}, "fl=1\nip=127.0.0.1\nts=1\n"});
            server.always("GET", "/", {200, {}, "127.0.0.1"});
        } else {
            server.always("GET", "/cdn-cgi/trace", {503, {}, "down"});
            server.always("GET", "/", {503, {}, "down"});
        }
    }

    QUrl traceUrl() const { return server.baseUrl().resolved(QUrl("/cdn-cgi/trace")); }
    QUrl ipUrl() const { return server.baseUrl().resolved(QUrl("/")); }

    TestHttpServer server;
};

// The client program's native side over the real engine service with the stand-ins: the
// service in a temporary folder (its data folder is the client's), the native log, and the
// "v2ray" channel served by the program's own handler on a channel thread.
class NativeSide {
public:
    // `environment` adds to the service's (see ServiceProcess).
    explicit NativeSide(const zuvo::test_support::ServiceProcess::Environment& environment = {})
        : service(environment) {
        useFastChannelTiming();
        qputenv("ZUVO_VPN_DATA_DIR", zuvo::platform::pathToUtf8(service.dataDir()).c_str());
        log_ = std::make_shared<zuvo::client::NativeLog>(
            std::vector<std::filesystem::path>{service.root() / "runner_native.log"});
        registry_ = std::make_unique<zuvo::channel::ChannelRegistry>(thread_);
        zuvo::client::registerV2rayChannel(*registry_, realHandler());
        NativeChannel::setRegistry(registry_.get());
    }

    ~NativeSide() {
        NativeChannel::setRegistry(nullptr);
        registry_.reset();
        qunsetenv("ZUVO_VPN_DATA_DIR");
    }

    NativeSide(const NativeSide&) = delete;
    NativeSide& operator=(const NativeSide&) = delete;

    // A new handler of the client program, talking to the test's service.
    std::shared_ptr<zuvo::client::V2RayChannelHandler> realHandler() {
        return std::make_shared<zuvo::client::V2RayChannelHandler>(
            zuvo::client::ServicePipeClient(service.endpoint()), log_,
            &zuvo::client::runtimeConfigFile);
    }

    zuvo::channel::ChannelRegistry& registry() { return *registry_; }

    Calls engineRuns() const {
        return service.standIns().calls(zuvo::test_support::StandIn::Engine);
    }
    Calls routeRuns() const {
        return service.standIns().calls(zuvo::test_support::StandIn::RouteHelper);
    }
    bool engineRunning() { return awaitTask(V2RayChannel::isRunningWinVPN()); }

    // Declared first: everything after it may write into its folders.
    zuvo::test_support::ServiceProcess service;

private:
    std::shared_ptr<zuvo::client::NativeLog> log_;
    zuvo::channel::ChannelThread thread_;
    std::unique_ptr<zuvo::channel::ChannelRegistry> registry_;
};

// The connection state holder over the native side; the backend and the tunnel probes are
// scriptable servers on 127.0.0.1; preferences live in a temporary file.
class VpnFixture : public NativeSide {
public:
    explicit VpnFixture(VpnTiming timing = fastTiming(),
                        const zuvo::test_support::ServiceProcess::Environment& environment = {})
        : NativeSide(environment) {
        storeDeviceClientId();
        provider = std::make_unique<VpnProvider>(options(timing));
    }

    ~VpnFixture() { provider.reset(); }

    VpnProvider::Options options(VpnTiming timing) const {
        VpnProvider::Options options;
        options.api = backend.api;
        options.http = backend.access.http;
        options.timing = timing;
        options.traceUrl = probes.traceUrl();
        options.ipUrl = probes.ipUrl();
        options.probeHost = QStringLiteral("localhost");
        return options;
    }

    // The engine client identifier the device registration would have stored.
    static void storeDeviceClientId(const QString& id = QStringLiteral("device-client-uuid")) {
        Preferences::shared().setString(QStringLiteral("device_xray_client_uuid"), id);
    }

    BackendFixture backend;
    TunnelProbes probes;
    PhysicalNetwork physical;
    std::unique_ptr<VpnProvider> provider;
};

// Runs the event loop until `done` holds or the limit passes.
template <typename Condition>
bool waitUntil(Condition done, std::chrono::milliseconds limit = 30s) {
    return QTest::qWaitFor(done, int(limit.count()));
}

} // namespace zuvo::test

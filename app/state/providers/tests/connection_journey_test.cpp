// One user's way through the VPN control core, end to end: the reference backend with its seed
// and its tunnel probes, the real engine service with the stand-ins, and the client program's
// own native handlers. Sign in, register the device, pick the fastest server, connect, read the
// usage, restart the UI under the running engine, disconnect, restart, sign out, restart.
// The slots are the journey's steps and run in their order, each from where the last one left.
#include "client/device_identity_channel.h"
#include "platform/paths.h"
#include "providers/auth_provider.h"
#include "providers/user_usage_provider.h"
#include "providers/vpn/connection_clock.h"
#include "providers/vpn/vpn_state_store.h"
#include "services/app_settings.h"
#include "services/backend_access.h"
#include "services/device_bootstrap_service.h"
#include "services/security_key.h"
#include "services/tunnel_probe.h"
#include "testing/reference_backend.h"
#include "testing/vpn_fixture.h"

#include <QTest>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace zuvo::test;
using zuvo::channel::MethodCall;
using zuvo::channel::MethodResult;

namespace {

const QString kFastestHost = QStringLiteral("ams1.zuvo-vpn.example");

// The seed's servers as a latency probe would find them: Amsterdam answers first, Frankfurt
// (first in the list) later, the others not at all. The VPN servers are outside the system.
QCoro::Task<qint64> seedServerLatency(QString host, qint64, std::chrono::milliseconds) {
    if (host == kFastestHost)
        co_return 12;
    if (host == QLatin1String("fra1.zuvo-vpn.example"))
        co_return 40;
    co_return -1;
}

// Quiet internet checks: the tunnel is verified at once, and the watchdog stays inside its
// grace period for the whole journey, as in the product.
VpnTiming journeyTiming() {
    VpnTiming timing = fastTiming();
    timing.startGrace = VpnTiming{}.startGrace;
    timing.watchdogPeriod = VpnTiming{}.watchdogPeriod;
    return timing;
}

// The configuration text the UI hands the native side with each "start". Written on the
// channel thread, read on the test's.
class StartRecorder {
public:
    void add(std::string text) {
        const std::lock_guard lock(mutex_);
        texts_.push_back(std::move(text));
    }
    std::vector<std::string> texts() const {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

// Puts JSON values into a text at their <name> marks, each written as JSON.
std::string fill(std::string text, const std::vector<std::pair<std::string, JsonMap>>& values) {
    for (const auto& [name, value] : values) {
        const std::string mark = '<' + name + '>';
        const std::string json = value.dump();
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + json.size()))
            text.replace(at, mark.size(), json);
    }
    return text;
}

// The members of a JSON object in their order.
std::vector<std::string> memberNames(const JsonMap& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

// One run of the UI module over the installation's preferences file and secure storage: the
// holders start-up creates, over the backend clients it builds, and the device usage holder
// handed to the connection holder as the home shell hands it.
struct UiRun {
    UiRun(const QString& preferencesFile, const std::shared_ptr<SecureStorage>& storage) {
        Preferences::useFile(preferencesFile);
        BackendAccess::Options backendOptions;
        backendOptions.storage = storage;
        backend = BackendAccess::create(backendOptions);
        api = backend.api;
        auth = std::make_unique<AuthProvider>(backend.auth);
        DeviceUsageProvider::Options usageOptions;
        usageOptions.api = api;
        deviceUsage = std::make_unique<DeviceUsageProvider>(usageOptions);
        userUsage = std::make_unique<UserUsageProvider>(api);
        VpnProvider::Options options;
        options.api = api;
        options.http = backend.http;
        options.timing = journeyTiming();
        options.ping = seedServerLatency;
        vpn = std::make_unique<VpnProvider>(options);
        vpn->setDeviceUsageProvider(deviceUsage.get());
    }

    BackendAccess backend;
    std::shared_ptr<ApiService> api;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<DeviceUsageProvider> deviceUsage;
    std::unique_ptr<UserUsageProvider> userUsage;
    std::unique_ptr<VpnProvider> vpn;
};

} // namespace

class ConnectionJourneyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        backend_ = std::make_unique<ReferenceBackend>(ReferenceBackend::Options{.probes = true});
        // The deployment settings point the module at the reference backend and its probes,
        // as the demo does; they are read once, so before anything reads them.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_->baseUrl().toUtf8());
        qputenv("ZUVO_VPN_TRACE_URL", backend_->traceUrl().toUtf8());
        qputenv("ZUVO_VPN_IP_URL", backend_->ipUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        QCOMPARE(AppSettings::instance().traceUrl, backend_->traceUrl());

        const QString machineId = folder_.filePath(QStringLiteral("machine-id"));
        QFile file(machineId);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0f3d5c9a8e7b4a61b2c3d4e5f6a7b8c9\n");
        file.close();
        qputenv("ZUVO_VPN_MACHINE_ID_FILE", machineId.toUtf8());

        native_ = std::make_unique<NativeSide>();
        zuvo::client::registerDeviceIdentityChannel(native_->registry());
        serveV2rayChannel();
        physical_ = std::make_unique<PhysicalNetwork>();
        startUi();
    }

    void cleanupTestCase() {
        run_.reset();
        physical_.reset();
        native_.reset();
        backend_.reset();
        for (const char* name : {"ZUVO_VPN_BACKEND_URL", "ZUVO_VPN_TRACE_URL", "ZUVO_VPN_IP_URL",
                                 "ZUVO_VPN_PROBE_HOST", "ZUVO_VPN_MACHINE_ID_FILE"})
            qunsetenv(name);
    }

    void signInWithPassword() {
        AuthProvider& auth = *run_->auth;
        QCOMPARE(awaitTask(auth.signin(ReferenceBackend::kUserEmail,
                                       ReferenceBackend::kUserPassword, true)),
                 std::nullopt);
        QVERIFY(auth.isAuthenticated());
        QVERIFY(auth.rememberMe());
        QCOMPARE(auth.user()->email, ReferenceBackend::kUserEmail);
        QVERIFY(!auth.user()->uuid.isEmpty());
        QCOMPARE(Preferences::shared().getString("user_xray_client_uuid"),
                 std::optional(auth.user()->uuid));
        for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
            QVERIFY2(storage_->values().contains(key), key);
    }

    // The backend issues the engine client identifier the VPN server knows this device by.
    void registerTheDevice() {
        awaitTask(DeviceBootstrapService::create(run_->api)->registerDeviceIfNeeded());
        const auto stored = [](const char* key) {
            return SecurityKey::decodeNullable(Preferences::shared().getString(key));
        };
        QCOMPARE(stored("device_registration_status"), QStringLiteral("full"));
        QCOMPARE(Preferences::shared().getBool("is_device_registered"), std::optional(true));
        deviceClientId_ = stored("device_xray_client_uuid");
        QVERIFY(!deviceClientId_.isEmpty());
        QVERIFY(deviceClientId_ != run_->auth->user()->uuid);

        // Asked again, the backend names the same device and the same identifier.
        const DeviceIdentityResult identity =
            awaitTask(DeviceIdentityService().getOrCreateDeviceUid());
        QCOMPARE(stored("server_device_uid"), identity.deviceUid);
        const JsonMap again =
            awaitTask(run_->api->registerDevice(identity.deviceUid, identity.source));
        QCOMPARE(QString::fromStdString(again.value("xray_client_uuid", "")), deviceClientId_);
        deviceUid_ = identity.deviceUid;
    }

    void selectTheFastestServer() {
        VpnProvider& vpn = *run_->vpn;
        awaitTask(vpn.loadFastestServer());
        QVERIFY(vpn.selectedServer());
        QCOMPARE(vpn.selectedServer()->host, kFastestHost);
        const std::optional<VpnServer> saved = awaitTask(run_->api->getServer());
        QVERIFY(saved);
        QCOMPARE(saved->id, vpn.selectedServer()->id);

        // The server as the backend describes it, read past the client's own record.
        for (JsonMap& server : awaitTask(run_->api->fetchServers())) {
            if (server.value("id", qint64(0)) == vpn.selectedServer()->id)
                serverJson_ = std::move(server);
        }
        QVERIFY(serverJson_.is_object());
    }

    // As the power button does: the backend allows this device on the server, then the
    // connection goes up through the real service and the engine reads its configuration.
    void connect() {
        VpnProvider& vpn = *run_->vpn;
        const VpnServer server = *vpn.selectedServer();
        const JsonMap access = awaitTask(run_->api->fetchAccessStatus(deviceUid_, server.id));
        QCOMPARE(access.value("can_start", false), true);

        awaitTask(vpn.startVpn(run_->auth->user(), server));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QVERIFY(vpn.isRunning());
        QCOMPARE(vpn.vpnIp(), server.host);
        QVERIFY(native_->engineRunning());
        const std::string host = server.host.toStdString();
        QCOMPARE(native_->routeRuns(), Calls({{"stop", host}, {"start", host}}));
        connectedAt_ = *vpn.connectedAt();
        QCOMPARE(VpnStateStore::read().startTime->toMSecsSinceEpoch(),
                 connectedAt_.toMSecsSinceEpoch());

        // The UI's text keeps the members in the order the engine configuration defines.
        const std::vector<std::string> sent = starts_->texts();
        QCOMPARE(sent.size(), 1u);
        const JsonMap uiConfig = JsonMap::parse(sent.front());
        QCOMPARE(memberNames(uiConfig),
                 std::vector<std::string>({"log", "dns", "routing", "inbounds", "outbounds"}));
        QCOMPARE(uiConfig["outbounds"][0].dump(), expectedProxyOutbound());

        // The engine read the client program's runtime form of it, as the service copied it
        // into its private folder: members sorted, the engine's logs moved into that folder,
        // block mode with the client program itself as the one program around the tunnel.
        const auto read = native_->service.standIns().engineConfigurations();
        QCOMPARE(read.size(), 1u);
        QVERIFY(read.front());
        QCOMPARE(*read.front(), expectedEngineConfiguration());
    }

    // The tunnel was verified through the reference backend's two probes; each passes the
    // check on its own.
    void probesAnswerAsTheChecksExpect() {
        const TunnelProbe::Limits limits;
        const auto http = run_->backend.http;
        const auto trace = awaitTask(TunnelProbe::fetch(http, QUrl(backend_->traceUrl()), limits));
        QVERIFY(trace);
        QVERIFY2(trace->contains("\nip=127.0.0.1\n"), trace->constData());
        const auto address = awaitTask(TunnelProbe::fetch(http, QUrl(backend_->ipUrl()), limits));
        QVERIFY(address);
        QCOMPARE(address->trimmed(), QByteArray("127.0.0.1"));
        QVERIFY(awaitTask(TunnelProbe(http, limits).checkVpnInternet()));
    }

    // The allowed server carries simulated traffic: the connection's own figures grow.
    void readTheUsage() {
        DeviceUsageProvider& device = *run_->deviceUsage;
        QVERIFY(waitUntil([&] { return device.sessionActive() && !device.isLoading(); }));
        QVERIFY(waitUntil([&] {
            awaitTask(device.loadUsage());
            return device.sessionDownloadBytes() > 0 && device.sessionUploadBytes() > 0;
        }));
        QCOMPARE(device.errorMessage(), std::nullopt);
        QVERIFY(device.downloadBytes() >= device.sessionDownloadBytes());

        UserUsageProvider& account = *run_->userUsage;
        awaitTask(account.loadUsage());
        QCOMPARE(account.errorMessage(), std::nullopt);
        QCOMPARE(account.devicesCount(), qint64(1));
        QVERIFY(account.downloadBytes() >= device.downloadBytes());
        QVERIFY(account.uploadBytes() >= device.uploadBytes());
    }

    // The window closed and opened again; the engine ran on. The session is restored and the
    // clock goes on from the connection's start.
    void restartUnderTheRunningEngine() {
        // Long enough that a clock started afresh would read differently.
        QVERIFY(waitUntil([&] { return connectedAt_.secsTo(QDateTime::currentDateTime()) >= 2; }));
        const qint64 serverId = run_->vpn->selectedServer()->id;
        restartProgram();

        AuthProvider& auth = *run_->auth;
        awaitTask(auth.init());
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.user()->email, ReferenceBackend::kUserEmail);
        QVERIFY(awaitTask(auth.tryAutoLogin()));
        QVERIFY(auth.isAuthenticated());

        VpnProvider& vpn = *run_->vpn;
        awaitTask(vpn.restoreState());
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QVERIFY(vpn.isRunning());
        QCOMPARE(vpn.connectedAt()->toMSecsSinceEpoch(), connectedAt_.toMSecsSinceEpoch());
        QCOMPARE(vpn.selectedServer()->id, serverId);
        QCOMPARE(vpn.vpnIp(), kFastestHost);
        const QStringList clock = vpn.connectionTime().split(QLatin1Char(':'));
        QVERIFY2(clock.value(0).toInt() * 60 + clock.value(1).toInt() >= 2,
                 qPrintable(vpn.connectionTime()));
        QVERIFY(waitUntil([&] { return run_->deviceUsage->sessionActive(); }));
    }

    void disconnect() {
        VpnProvider& vpn = *run_->vpn;
        awaitTask(vpn.stopVpn());
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QVERIFY(!vpn.isRunning());
        QVERIFY(!native_->engineRunning());
        QCOMPARE(native_->routeRuns().back(),
                 std::vector<std::string>({"stop", kFastestHost.toStdString()}));
        for (const char* key : {"vpn_running", "vpn_start_time", "vpn_server_id", "vpn_ip"})
            QVERIFY2(!Preferences::shared().contains(key), key);
        QVERIFY(waitUntil([&] { return !run_->deviceUsage->sessionActive(); }));
        QCOMPARE(run_->deviceUsage->sessionDownloadBytes(), qint64(0));
    }

    // Still signed in, nothing running, and the chosen server is still the chosen one.
    void restartAfterTheDisconnect() {
        restartProgram();
        awaitTask(run_->auth->init());
        QVERIFY(run_->auth->isAuthenticated());

        VpnProvider& vpn = *run_->vpn;
        awaitTask(vpn.restoreState());
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QVERIFY(!vpn.isRunning());
        QVERIFY(!vpn.connectedAt());
        QCOMPARE(vpn.connectionTime(), QStringLiteral("00:00"));
        awaitTask(vpn.loadServer());
        QCOMPARE(vpn.selectedServer()->host, kFastestHost);
        QCOMPARE(native_->engineRuns().size(), 1u);
    }

    // Signing out ends the session but not the device's registration.
    void signOutAndRestart() {
        awaitTask(run_->auth->signout());
        QVERIFY(!run_->auth->isAuthenticated());
        for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
            QVERIFY2(!storage_->values().contains(key), key);
        QVERIFY(!Preferences::shared().contains("user_xray_client_uuid"));
        QCOMPARE(
            SecurityKey::decodeNullable(Preferences::shared().getString("device_xray_client_uuid")),
            deviceClientId_);

        restartProgram();
        AuthProvider& auth = *run_->auth;
        awaitTask(auth.init());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!awaitTask(auth.tryAutoLogin()));
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!auth.user());
    }

private:
    void startUi() {
        run_ =
            std::make_unique<UiRun>(folder_.filePath(QStringLiteral("preferences.ini")), storage_);
    }

    // The client program started anew: new holders over the same preferences and secure
    // storage, a new native handler over the same service.
    void restartProgram() {
        run_.reset();
        serveV2rayChannel();
        startUi();
    }

    // The client program's own "v2ray" handler, with what "start" receives recorded.
    void serveV2rayChannel() {
        auto handler = native_->realHandler();
        native_->registry().setHandler(
            "v2ray", [handler, starts = starts_](const MethodCall& call,
                                                 std::unique_ptr<MethodResult> result) {
                if (call.method == "start" && call.arguments.is_object())
                    starts->add(call.arguments.value("config_data", std::string()));
                handler->handleV2rayCall(call, std::move(result));
            });
    }

    // The proxy outbound in the member order of the engine configuration text.
    std::string expectedProxyOutbound() const {
        return fill(
            R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":<host>,)"
            R"("port":<port>,"users":[{"id":<client_id>,"encryption":<encryption>,"flow":<flow>}]}]},)"
            R"("streamSettings":{"network":<type>,"security":<security>,"realitySettings":)"
            R"({"serverName":<sni>,"fingerprint":<fingerprint>,"publicKey":<public_key>,)"
            R"("shortId":<short_id>}}})",
            serverValues());
    }

    // The whole configuration the engine reads, in the client program's sorted form.
    std::string expectedEngineConfiguration() const {
        auto values = serverValues();
        const std::filesystem::path privateDir = native_->service.privateDir();
        values.emplace_back("access", zuvo::platform::pathToUtf8(privateDir / "xray_access.log"));
        values.emplace_back("error", zuvo::platform::pathToUtf8(privateDir / "xray_error.log"));
        values.emplace_back("self", zuvo::platform::modulePath());
        return fill(
            R"({"dns":{"queryStrategy":"UseIPv4","servers":["1.1.1.1","8.8.8.8"]},)"
            R"("inbounds":[{"protocol":"tun","settings":{"address":["198.18.0.1/30"],)"
            R"("autoRoute":false,"mtu":1500,"name":"zuvo_vpn0","stack":"gvisor",)"
            R"("strictRoute":false},"tag":"tun-in"}],)"
            R"("log":{"access":<access>,"error":<error>,"loglevel":"debug"},)"
            R"("outbounds":[{"protocol":"vless","settings":{"vnext":[{"address":<host>,)"
            R"("port":<port>,"users":[{"encryption":<encryption>,"flow":<flow>,"id":<client_id>}]}]},)"
            R"("streamSettings":{"network":<type>,"realitySettings":{"fingerprint":<fingerprint>,)"
            R"("publicKey":<public_key>,"serverName":<sni>,"shortId":<short_id>},)"
            R"("security":<security>},"tag":"proxy"},)"
            R"({"protocol":"freedom","settings":{},"tag":"direct"},)"
            R"({"protocol":"blackhole","settings":{},"tag":"block"}],)"
            R"("routing":{"domainStrategy":"IPIfNonMatch","rules":[)"
            R"({"inboundTag":["tun-in"],"outboundTag":"proxy","type":"field"},)"
            R"({"outboundTag":"direct","process":[<self>],"type":"field"},)"
            R"({"outboundTag":"block","protocol":["bittorrent"],"type":"field"}]}})",
            values);
    }

    // The selected server's members as the backend sent them, and the device's identifier.
    std::vector<std::pair<std::string, JsonMap>> serverValues() const {
        std::vector<std::pair<std::string, JsonMap>> values{
            {"client_id", deviceClientId_.toStdString()}};
        for (const char* key : {"host", "port", "type", "security", "sni", "fingerprint",
                                "public_key", "short_id", "flow", "encryption"})
            values.emplace_back(key, serverJson_.at(key));
        return values;
    }

    QTemporaryDir folder_;
    std::shared_ptr<InMemorySecureStorage> storage_ = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<StartRecorder> starts_ = std::make_shared<StartRecorder>();
    std::unique_ptr<ReferenceBackend> backend_;
    std::unique_ptr<NativeSide> native_;
    std::unique_ptr<PhysicalNetwork> physical_;
    std::unique_ptr<UiRun> run_;

    QString deviceUid_;
    QString deviceClientId_;
    JsonMap serverJson_;
    QDateTime connectedAt_;
};

QTEST_GUILESS_MAIN(ConnectionJourneyTest)
#include "connection_journey_test.moc"

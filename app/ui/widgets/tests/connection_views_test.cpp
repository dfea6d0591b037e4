// The status views of the home shell's body (clock, traffic cards, premium button) and the
// overlay that blocks it while the connection changes, over the real connection holder on the
// real engine service with the stand-ins and a real device usage holder; the backend is a
// scriptable server on 127.0.0.1.
#include "providers/device_usage_provider.h"
#include "services/app_settings.h"
#include "testing/home_widgets_fixture.h"

#include <QDesktopServices>

using namespace zuvo::test;
using zuvo::test_support::StandIn;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// How long a state the connection passes through is held for the checks and screenshots.
constexpr std::chrono::milliseconds kHold{12000};

QByteArray usage(qint64 download, qint64 upload) {
    return QStringLiteral(R"({"download_bytes":%1,"upload_bytes":%2})")
        .arg(download)
        .arg(upload)
        .toUtf8();
}

// How a row brings the connection holder into the state it tests.
enum class Reach {
    idle,
    connected,
    reconnectRequired,
    error,
    loadingServer,
    preparing,
    connecting,
    disconnecting
};

QCoro::Task<> finished() {
    co_return;
}

} // namespace

Q_DECLARE_METATYPE(Reach)

// Counts the links handed to the system's browser.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class ConnectionViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &links_, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void init() {
        settings_.server.forgetRequests();
        links_.opened.clear();
        fixture_ = connectionWorld();
        fixture_->backend.server.always("POST", "/api/device/usage",
                                        ScriptedResponse::json(200, usage(5 * kMiB, 1024)));
        settings_.server.always("POST", "/api/device/access-status",
                                ScriptedResponse::json(200, R"({"can_start":true})"));
    }

    void cleanup() {
        view_.reset();
        views_.reset();
        usage_.reset();
        fixture_.reset();
    }

    void overlay_data() {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<QString>("text"); // empty: no overlay
        QTest::newRow("idle") << Reach::idle << "";
        QTest::newRow("connected") << Reach::connected << "";
        QTest::newRow("reconnect required") << Reach::reconnectRequired << "";
        QTest::newRow("error") << Reach::error << "";
        QTest::newRow("loading server") << Reach::loadingServer << "Please wait...";
        QTest::newRow("preparing") << Reach::preparing << "Connecting...";
        QTest::newRow("connecting") << Reach::connecting << "Connecting...";
        QTest::newRow("disconnecting") << Reach::disconnecting << "Disconnecting...";
    }

    // While the connection changes the body is covered, says why and takes no clicks; in
    // every other state nothing covers it.
    void overlay() {
        QFETCH(Reach, reach);
        QFETCH(QString, text);
        VpnProvider& vpn = provider(reach);
        QCoro::Task<> pending = enter(reach);
        show();

        auto* overlay = itemIn(*view_, "blockingOverlay");
        const bool blocking = !text.isEmpty();
        QVERIFY(waitUntil([&] { return overlay->isVisible() == blocking; }));
        if (blocking)
            QCOMPARE(itemIn(*view_, "overlayText")->property("text").toString(), text);

        // The premium button below the overlay gets the click only when nothing covers it. A
        // click is handled before it returns, and the link opens in that handling.
        click(itemIn(*view_, "premiumButton"));
        QCOMPARE(links_.opened.size(), blocking ? 0 : 1);
        grabVariants(*view_, QStringLiteral("home_body_") +
                                 QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));

        awaitTask(std::move(pending), 60s);
        QVERIFY(!vpn.isBusy());
        QVERIFY(waitUntil([&] { return !overlay->isVisible(); }));
    }

    // "Get Premium" opens the support chat link of the settings.
    void premiumOpensTheSupportChat() {
        show();
        click(itemIn(*view_, "premiumButton"));
        QVERIFY(waitUntil([&] { return !links_.opened.isEmpty(); }));
        QCOMPARE(links_.opened, QList<QUrl>{QUrl(AppSettings::instance().supportUrl)});
    }

    // The clock shows the holder's elapsed time, in the digits of the language shown.
    void clockFollowsTheConnection() {
        VpnProvider& vpn = *fixture_->provider;
        show();
        auto* clock = itemIn(*view_, "connectionTimeValue");
        QCOMPARE(clock->property("text").toString(), QStringLiteral("00:00"));
        awaitTask(vpn.startVpn(std::nullopt, testServer(7, "127.0.0.1")));
        QVERIFY(waitUntil([&] { return vpn.connectionTime() != QStringLiteral("00:00"); }));
        QCOMPARE(clock->property("text").toString(), vpn.connectionTime());
        AppLocalizations::instance().apply(QStringLiteral("fa"));
        const QString persian = clock->property("text").toString();
        const QString expected = AppLocalizations::instance().format().digits(vpn.connectionTime());
        AppLocalizations::instance().apply(QStringLiteral("en"));
        QCOMPARE(persian, expected);
        QVERIFY(persian.contains(QChar(0x06F0))); // the Persian zero of "00:0x"
    }

    // Before any connection the session rows read zero and the totals the counters; after
    // a connection began, the session rows follow the growth of the counters.
    void trafficCards() {
        usage_ = std::make_unique<DeviceUsageProvider>(usageOptions());
        fixture_->provider->setDeviceUsageProvider(usage_.get());
        awaitTask(usage_->loadUsage());
        show();
        auto* download = itemIn(*view_, "downloadCard");
        auto* upload = itemIn(*view_, "uploadCard");
        QCOMPARE(rowValue(download, "sessionRow"), QStringLiteral("0 B"));
        QCOMPARE(rowValue(download, "totalRow"), QStringLiteral("5.00 MB"));
        QCOMPARE(rowValue(upload, "sessionRow"), QStringLiteral("0 B"));
        QCOMPARE(rowValue(upload, "totalRow"), QStringLiteral("1.00 KB"));
        QCOMPARE(rowLabel(download, "sessionRow"), QStringLiteral("Current session"));
        QCOMPARE(rowLabel(download, "totalRow"), QStringLiteral("Total traffic"));

        awaitTask(fixture_->provider->startVpn(std::nullopt, testServer(7, "127.0.0.1")));
        // The session begins once the counters at the start have been read.
        QVERIFY(waitUntil([&] { return usage_->sessionActive(); }));
        fixture_->backend.server.always(
            "POST", "/api/device/usage",
            ScriptedResponse::json(200, usage(6 * kMiB + kMiB / 2, 1024)));
        awaitTask(usage_->loadUsage());
        QCOMPARE(rowValue(download, "sessionRow"), QStringLiteral("1.50 MB"));
        QCOMPARE(rowValue(download, "totalRow"), QStringLiteral("6.50 MB"));
        QCOMPARE(rowValue(upload, "sessionRow"), QStringLiteral("0 B"));
        grabVariants(*view_, QStringLiteral("home_body_connected_traffic"));
    }

    void trafficCardLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("compact");
        QTest::newRow("wide") << 720 << true << false;
        QTest::newRow("narrow") << 480 << false << false;
        QTest::newRow("compact") << 320 << false << true;
    }

    // Side by side from 620 wide, one above the other below, compact below 340.
    void trafficCardLayout() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(bool, compact);
        usage_ = std::make_unique<DeviceUsageProvider>(usageOptions());
        awaitTask(usage_->loadUsage());
        show(QSize(width + 2 * 16, 900));
        auto* speed = itemIn(*view_, "speedInfo");
        QCOMPARE(speed->width(), qreal(width));
        auto* download = itemIn(*view_, "downloadCard");
        auto* upload = itemIn(*view_, "uploadCard");
        QCOMPARE(download->y() == upload->y(), sideBySide);
        QCOMPARE(download->property("compact").toBool(), compact);
        QCOMPARE(rowValue(download, "totalRow"), QStringLiteral("5.00 MB"));
        view_->grabToPng(QStringLiteral("home_body_traffic_") +
                         QString::fromLatin1(QTest::currentDataTag()));
    }

private:
    DeviceUsageProvider::Options usageOptions() const {
        DeviceUsageProvider::Options options;
        options.api = fixture_->backend.api;
        return options;
    }

    VpnProvider& provider(Reach reach) {
        if (reach == Reach::reconnectRequired) {
            VpnProvider::Options offline = fixture_->options(fastTiming());
            offline.probeHost = QStringLiteral("host.invalid");
            fixture_->provider = std::make_unique<VpnProvider>(offline);
        }
        return *fixture_->provider;
    }

    // Brings the holder into the row's state and returns what still runs in it: the sequence
    // that passes through the state, or a finished task.
    QCoro::Task<> enter(Reach reach) {
        VpnProvider& vpn = *fixture_->provider;
        const VpnServer server = testServer(7, "127.0.0.1");
        const std::string hold = std::to_string(kHold.count());
        switch (reach) {
        case Reach::idle:
            break;
        case Reach::connected:
            awaitTask(vpn.startVpn(std::nullopt, server));
            expectState(VpnViewState::connected);
            break;
        case Reach::reconnectRequired:
            awaitTask(vpn.startVpn(std::nullopt, server));
            expectState(VpnViewState::reconnectRequired);
            break;
        case Reach::error:
            fixture_->service.standIns().set(StandIn::Engine, {{"exit", "23"}});
            awaitTask(vpn.startVpn(std::nullopt, server));
            expectState(VpnViewState::error);
            break;
        case Reach::loadingServer: {
            ScriptedResponse slow = ScriptedResponse::json(200, frankfurtServers());
            slow.delay = kHold;
            fixture_->backend.server.always("GET", "/api/vpn/servers", slow);
            QCoro::Task<> loading = vpn.loadServer();
            expectState(VpnViewState::loadingServer);
            return loading;
        }
        case Reach::preparing: {
            // No engine client identifier yet: the connect registers the device first.
            Preferences::shared().remove("device_xray_client_uuid");
            ScriptedResponse slow = ScriptedResponse::json(
                200,
                R"({"device_id":3,"xray_client_uuid":"late-uuid","xray_email":"d@zuvo.test",)"
                R"("registration_status":"full","success":true,"provisioning_complete":true})");
            slow.delay = kHold;
            fixture_->backend.server.always("POST", "/api/device/register", slow);
            QCoro::Task<> connect = vpn.startVpn(std::nullopt, server);
            expectState(VpnViewState::preparing);
            return connect;
        }
        case Reach::connecting: {
            fixture_->service.standIns().set(StandIn::RouteHelper, {{"start.sleep_ms", hold}});
            QCoro::Task<> connect = vpn.startVpn(std::nullopt, server);
            expectState(VpnViewState::connecting);
            return connect;
        }
        case Reach::disconnecting: {
            awaitTask(vpn.startVpn(std::nullopt, server));
            fixture_->service.standIns().set(StandIn::RouteHelper, {{"stop.sleep_ms", hold}});
            QCoro::Task<> disconnect = vpn.stopVpn();
            expectState(VpnViewState::disconnecting);
            return disconnect;
        }
        }
        return finished();
    }

    void expectState(VpnViewState state) {
        if (!waitUntil([&] { return fixture_->provider->state() == state; }))
            throw std::runtime_error("the holder did not reach " +
                                     VpnProvider::stateText(state).toStdString());
    }

    QString rowValue(QQuickItem* card, const char* row) const {
        return card->findChild<QQuickItem*>(QString::fromLatin1(row))
            ->findChild<QQuickItem*>(QStringLiteral("infoValue"))
            ->property("text")
            .toString();
    }
    QString rowLabel(QQuickItem* card, const char* row) const {
        return card->findChild<QQuickItem*>(QString::fromLatin1(row))
            ->findChild<QQuickItem*>(QStringLiteral("infoLabel"))
            ->property("text")
            .toString();
    }

    void show(QSize size = QSize(480, 900)) {
        views_ = std::make_unique<ViewEngine>(
            SharedState::Holders{.vpn = fixture_->provider.get(), .deviceUsage = usage_.get()});
        view_ = std::make_unique<OffscreenView>(views_->engine, testPage("HomeBodyHost.qml"), size);
    }

    SettingsBackend settings_;
    LinkOpener links_;
    std::unique_ptr<VpnFixture> fixture_;
    std::unique_ptr<DeviceUsageProvider> usage_;
    std::unique_ptr<ViewEngine> views_;
    std::unique_ptr<OffscreenView> view_;
};

QTEST_MAIN(ConnectionViewsTest)
#include "connection_views_test.moc"

// The choice saved on the settings screen reaches the engine at the next connect: the
// connection state holder passes it on the start call, and the client program writes it into
// the runtime configuration's routing. Real channel wrapper, native handler and engine service
// with the stand-ins.
#include "platform/paths.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"
#include "ui/settings/per_app_tunnelling_controller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace zuvo::test;
using namespace std::chrono_literals;
using nlohmann::json;
using Platform = PerAppTunnellingController::Platform;

class SettingsConnectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PerAppTunnellingController::setFramePause(0ms); }

    void nextConnectRoutesTheSavedApps_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("appsOutbound");
        QTest::addColumn<QStringList>("outbounds");

        const QStringList windowsApps{"C:\\Program Files\\App\\App.exe", "D:\\Games\\game.EXE"};
        // Empty: the executables the test creates.
        QTest::newRow("allow: only the apps use the tunnel")
            << Platform::Linux << "allow" << QStringList() << "proxy"
            << QStringList{"direct", "proxy", "block"};
        QTest::newRow("disallow: the apps go around it")
            << Platform::Linux << "disallow" << QStringList() << "direct"
            << QStringList{"proxy", "direct", "block"};
        QTest::newRow("windows paths pass as they are")
            << Platform::Windows << "disallow" << windowsApps << "direct"
            << QStringList{"proxy", "direct", "block"};
    }

    void nextConnectRoutesTheSavedApps() {
        QFETCH(Platform, platform);
        QFETCH(QString, mode);
        QFETCH(QStringList, picked);
        QFETCH(QString, appsOutbound);
        QFETCH(QStringList, outbounds);
        VpnFixture fixture;
        if (picked.isEmpty())
            picked = {executable(QStringLiteral("browser")), executable(QStringLiteral("mail"))};

        saveChoice(platform, mode, picked);
        awaitTask(fixture.provider->startVpn(std::nullopt, testServer(4)));
        QCOMPARE(fixture.provider->state(), VpnViewState::connected);

        const json runtime = runtimeConfig(fixture);
        QCOMPARE(outboundTags(runtime), outbounds);
        QCOMPARE(text(runtime["routing"]["rules"]), text(rules(picked, appsOutbound)));
        awaitTask(fixture.provider->stopVpn());
    }

    // Allow with nothing listed would tunnel the client program too: the client program
    // becomes the one application that goes around the tunnel.
    void allowWithNoAppsExemptsTheClientProgram() {
        VpnFixture fixture;
        saveChoice(Platform::Linux, PerAppTunnellingController::kAllow, {});
        awaitTask(fixture.provider->startVpn(std::nullopt, testServer(4)));
        QCOMPARE(fixture.provider->state(), VpnViewState::connected);

        const json runtime = runtimeConfig(fixture);
        QCOMPARE(outboundTags(runtime), (QStringList{"proxy", "direct", "block"}));
        const QString self = QString::fromStdString(zuvo::platform::modulePath());
        QCOMPARE(text(runtime["routing"]["rules"]), text(rules({self}, QStringLiteral("direct"))));
        awaitTask(fixture.provider->stopVpn());
    }

private:
    // Saved the way the settings screen saves it.
    static void saveChoice(Platform platform, const QString& mode, const QStringList& apps) {
        PerAppTunnellingController controller;
        controller.setPlatform(platform);
        controller.load();
        QTRY_VERIFY(!controller.loading());
        controller.setMode(mode);
        for (const QString& app : apps)
            controller.addPath(app);
        QCOMPARE(controller.selectedApps()->paths(), apps);
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        controller.save();
        QTRY_COMPARE(saved.size(), 1);
    }

    static json runtimeConfig(VpnFixture& fixture) {
        return json::parse(zuvo::test_support::readWholeFile(fixture.service.dataDir() /
                                                             "xray_config_runtime.json"));
    }

    // Compared as printed JSON, which also shows a difference readably.
    static QString text(const json& value) { return QString::fromStdString(value.dump()); }

    static QStringList outboundTags(const json& runtime) {
        QStringList tags;
        for (const json& outbound : runtime["outbounds"])
            tags.append(QString::fromStdString(outbound.value("tag", std::string())));
        return tags;
    }

    // The tunnel rule, the applications' rule and the BitTorrent rule, in that order.
    static json rules(const QStringList& apps, const QString& appsOutbound) {
        json processes = json::array();
        for (const QString& app : apps)
            processes.push_back(app.toStdString());
        return json::array(
            {{{"type", "field"}, {"inboundTag", {"tun-in"}}, {"outboundTag", "proxy"}},
             {{"type", "field"},
              {"process", processes},
              {"outboundTag", appsOutbound.toStdString()}},
             {{"type", "field"}, {"protocol", {"bittorrent"}}, {"outboundTag", "block"}}});
    }

    QString executable(const QString& name) {
        const QString path = programs_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("cannot create %s", qPrintable(path));
        return QFileInfo(path).canonicalFilePath();
    }

    QTemporaryDir programs_;
};

QTEST_GUILESS_MAIN(SettingsConnectTest)
#include "settings_connect_test.moc"

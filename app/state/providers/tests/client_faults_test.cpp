// What the user reads when the engine service is missing, refuses or fails, and the files the
// client keeps to itself: over the real channel wrapper, native handler and engine service
// with the stand-ins; where a code cannot be produced on demand, the service's exchange is
// scripted below the client's pipe client and everything above it is real.
#include "client/device_identity_channel.h"
#include "l10n/app_localizations.h"
#include "platform/utf.h"
#include "providers/connect_with_checks.h"
#include "providers/vpn/vpn_state_store.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace zuvo::test;
using zuvo::platform::ipc::ExchangeResult;

namespace {

using Stage = ExchangeResult::Stage;

// How the scripted service answers: every exchange fails at `stage` with `code`, or (stage
// Answered) each command gets the usual answer except those in `answers`.
struct ScriptedService {
    Stage stage = Stage::Answered;
    std::uint32_t code = 0;
    std::map<std::string, std::string> answers;
};

ExchangeResult answer(const std::string& line) {
    return {Stage::Answered, 0,
            zuvo::platform::encodeWireMessage(zuvo::platform::utf8ToUtf16(line))};
}

ExchangeResult scriptedExchange(const ScriptedService& script, std::string_view requestBytes) {
    if (script.stage != Stage::Answered)
        return {script.stage, script.code, {}};
    const std::string request =
        zuvo::platform::utf16ToUtf8(zuvo::platform::decodeWireMessage(requestBytes));
    const std::string verb = request.substr(0, request.find(' '));
    if (const auto it = script.answers.find(verb); it != script.answers.end())
        return answer(it->second);
    if (verb == "xray_status")
        return answer("ok=true;exitCode=0;running=false;message=xray status");
    if (verb == "xray_stop")
        return answer("ok=true;exitCode=0;message=xray stopped");
    return answer("ok=true;exitCode=0;message=helper finished");
}

// The service's answer to a caller it does not admit.
const char* const kRefused = "ok=false;exitCode=5;message=access denied";

const QString kNotRunning = QStringLiteral("The Zuvo VPN service is not running.");
#ifdef _WIN32
const QString kAccessDenied = QStringLiteral(
    "The Zuvo VPN service refused this request. Another user of this computer may be using the "
    "VPN.");
const QString kEngineMissing =
    QStringLiteral("The VPN engine is not installed. Please reinstall Zuvo VPN.");
#else
const QString kAccessDenied =
    QStringLiteral("You are not allowed to use the Zuvo VPN service. Add yourself to the zuvo-vpn "
                   "group, then sign out and sign in again.");
const QString kEngineMissing = QStringLiteral(
    "The VPN engine is not installed. Put it at /usr/libexec/zuvo-vpn/xray, then try again.");
#endif

mode_t modeOf(const QString& file) {
    struct stat info {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

Q_DECLARE_METATYPE(ScriptedService)

class ClientFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // The sentences are read in English.
    void initTestCase() { AppLocalizations::instance().apply(QStringLiteral("en")); }

    void cleanup() { fixture_.reset(); }

    void serviceCodes_data() {
        QTest::addColumn<ScriptedService>("service");
        QTest::addColumn<QString>("message");

        const auto failsAt = [](Stage stage, std::uint32_t code) {
            return ScriptedService{stage, code, {}};
        };
        const auto startAnswers = [](const char* line) {
            return ScriptedService{Stage::Answered, 0, {{"xray_start", line}}};
        };
        QTest::newRow("no service (2)") << failsAt(Stage::Connect, 2) << kNotRunning;
        QTest::newRow("endpoint closed to the user (5)")
            << failsAt(Stage::Connect, 5) << kAccessDenied;
        QTest::newRow("all instances busy (231)")
            << failsAt(Stage::Connect, 231)
            << "The Zuvo VPN service is busy. Please try again in a moment.";
        QTest::newRow("no answer in time (1460)")
            << failsAt(Stage::Read, 1460)
            << "The Zuvo VPN service did not answer in time. Please try again.";
        QTest::newRow("service gone mid-request (109)")
            << failsAt(Stage::Read, 109)
            << "The Zuvo VPN service stopped answering. Please try again.";
        QTest::newRow("caller refused (5)") << ScriptedService{Stage::Answered,
                                                               0,
                                                               {{"xray_status", kRefused},
                                                                {"xray_stop", kRefused},
                                                                {"route_stop", kRefused},
                                                                {"xray_start", kRefused}}}
                                            << kAccessDenied;
        QTest::newRow("engine missing (2)")
            << startAnswers("ok=false;exitCode=2;message=xray start finished") << kEngineMissing;
        QTest::newRow("configuration refused (13)")
            << startAnswers("ok=false;exitCode=13;message=xray start finished")
            << "The VPN service could not read the connection settings. Please try again.";
        QTest::newRow("configuration too large (223)")
            << startAnswers("ok=false;exitCode=223;message=xray start finished")
            << "The connection settings are too large. Please choose fewer applications for the "
               "VPN.";
        QTest::newRow("engine start timed out (1460)")
            << startAnswers("ok=false;exitCode=1460;message=xray start finished")
            << "The Zuvo VPN service did not answer in time. Please try again.";
    }

    // Each code the service can answer with, or fail by, reaches the user as its sentence
    // through the connect every control runs, never as a code or as "try another server".
    void serviceCodes() {
        QFETCH(ScriptedService, service);
        QFETCH(QString, message);
        startFixture();
        useScriptedService(service);

        const ConnectOutcome outcome = connect();
        QCOMPARE(outcome.message, message);
        QVERIFY(!outcome.connected);
        QCOMPARE(fixture_->provider->state(), VpnViewState::error);
    }

    // The real service's answer when its engine program is not there.
    void engineNotInstalled() {
        startFixture({{"ZUVO_VPN_ENGINE_PATH",
                       zuvo::platform::pathToUtf8(std::filesystem::temp_directory_path() /
                                                  "zuvo-no-engine" / "xray")}});
        QCOMPARE(connect().message, kEngineMissing);
        QVERIFY(!fixture_->provider->isConnected());
    }

    void connectWithTheServiceDown() {
        startFixture();
        fixture_->service.stop();
        const ConnectOutcome outcome = connect();
        QCOMPARE(outcome.message, kNotRunning);
        QVERIFY(!fixture_->provider->isConnected());
        QVERIFY(fixture_->engineRuns().empty());

        // Once the service is back the next connect goes through, with no stale sentence.
        fixture_->service.start();
        QVERIFY(connect().connected);
        QCOMPARE(fixture_->provider->errorText(), QString());
    }

    void disconnectWithoutTheService_data() {
        QTest::addColumn<bool>("serviceGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("service stopped") << true << kNotRunning;
        QTest::newRow("service busy (231)")
            << false << "The Zuvo VPN service is busy. Please try again in a moment.";
    }

    // A disconnect that finds no service ends the connection here all the same; one that finds
    // it busy leaves the connection as it is, since the engine still runs.
    void disconnectWithoutTheService() {
        QFETCH(bool, serviceGone);
        QFETCH(QString, message);
        startFixture();
        VpnProvider& vpn = *fixture_->provider;
        QVERIFY(connect().connected);
        QVERIFY(vpn.watchdog().isActive());
        if (serviceGone)
            fixture_->service.stop();
        else
            useScriptedService({Stage::Connect, 231, {}});

        bool failed = false;
        try {
            awaitTask(vpn.stopVpn(/*userRequested=*/true), 60s);
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(vpn.errorText(), message);
        QVERIFY(!vpn.isBusy());
        QCOMPARE(vpn.isConnected(), !serviceGone);
        QCOMPARE(vpn.isRunning(), !serviceGone);
        QCOMPARE(vpn.watchdog().isActive(), !serviceGone);
        QCOMPARE(VpnStateStore::read().serverId.has_value(), !serviceGone);
    }

    void preferencesFileIsOwnerOnly_data() {
        QTest::addColumn<bool>("existedOpenToAll");
        QTest::newRow("first write") << false;
        QTest::newRow("older file readable by all") << true;
    }

    // It holds the engine client identifier: no one but its owner reads it, from the start.
    void preferencesFileIsOwnerOnly() {
        QFETCH(bool, existedOpenToAll);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings/preferences.ini"));
        if (existedOpenToAll) {
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("settings"))));
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[General]\nvpn_ip=-\n");
            old.close();
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        }
        Preferences::useFile(file);
        Preferences::shared().setString(QStringLiteral("device_xray_client_uuid"),
                                        QStringLiteral("client-id"));
        Preferences::shared().flush().waitForFinished();
        QCOMPARE(modeOf(file), mode_t(0600));
        Preferences::shared().setString(QStringLiteral("vpn_ip"), QStringLiteral("203.0.113.7"));
        Preferences::shared().flush().waitForFinished();
        QCOMPARE(modeOf(file), mode_t(0600));
    }

private:
    void startFixture(const zuvo::test_support::ServiceProcess::Environment& environment = {}) {
        fixture_ = std::make_unique<VpnFixture>(fastTiming(), environment);
        zuvo::client::registerDeviceIdentityChannel(fixture_->registry());
        fixture_->backend.server.always("POST", "/api/device/access-status",
                                        ScriptedResponse::json(200, R"({"can_start":true})"));
    }

    // The client's pipe client talks to `script` instead of the service; all above is real.
    void useScriptedService(const ScriptedService& script) {
        auto log = std::make_shared<zuvo::client::NativeLog>(
            std::vector<std::filesystem::path>{fixture_->service.root() / "scripted_native.log"});
        zuvo::client::registerV2rayChannel(
            fixture_->registry(),
            std::make_shared<zuvo::client::V2RayChannelHandler>(
                zuvo::client::ServicePipeClient(
                    "scripted",
                    [script](const std::string&, std::string_view request) {
                        return scriptedExchange(script, request);
                    },
                    zuvo::client::ConnectRetry{2, std::chrono::milliseconds(1)}),
                log, &zuvo::client::runtimeConfigFile));
    }

    ConnectOutcome connect() {
        const ConnectWithChecks userConnect(fixture_->backend.api);
        return awaitTask(userConnect.run(fixture_->provider.get(), std::nullopt, testServer(4)),
                         60s);
    }

    std::unique_ptr<VpnFixture> fixture_;
};

QTEST_GUILESS_MAIN(ClientFaultsTest)
#include "client_faults_test.moc"

// The servers screen over the real holders: the reference backend answers the server list, the
// user, the usage and the access checks; the connect runs through the real channel wrapper,
// native handler and engine service with the stand-ins.
#include "providers/server_view.h"
#include "providers/user_view.h"
#include "services/backend_access.h"
#include "testing/home_widgets_fixture.h"
#include "testing/reference_backend.h"
#include "ui/screens/servers_screen_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace zuvo::test;

namespace {

QUrl hostPage() {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_SERVERS_SCREEN_QML_DIR "/ServersHost.qml"));
}

constexpr qint64 kFreeTrafficLimit = 10LL * 1024 * 1024 * 1024;

// Administrator requests as the console sends them, for the changes a test needs made on the
// backend while the screen is open.
class BackendAdmin {
public:
    explicit BackendAdmin(const QString& baseUrl) : base_(baseUrl) {
        const QJsonObject login = send("POST", "/api/login",
                                       {{"email", ReferenceBackend::kAdminEmail},
                                        {"password", ReferenceBackend::kAdminPassword}});
        token_ = login.value("accessToken").toString().toUtf8();
        if (token_.isEmpty())
            throw std::runtime_error("the administrator could not sign in");
    }

    // The free tier's traffic allowance, plan 1 of the seed.
    void setFreeTrafficLimit(qint64 bytes) {
        send("PUT", "/api/admin/plans/1", {{"traffic_limit", bytes}});
    }

private:
    QJsonObject send(const QByteArray& verb, const QString& path, const QJsonObject& body) {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Accept", "application/json");
        if (!token_.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token_);
        request.setTransferTimeout(15000);
        std::unique_ptr<QNetworkReply> reply(network_.sendCustomRequest(
            request, verb, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        if (!waitUntil([&] { return reply->isFinished(); }, 20s) ||
            reply->error() != QNetworkReply::NoError) {
            throw std::runtime_error("admin request failed: " + path.toStdString());
        }
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QString base_;
    QByteArray token_;
    QNetworkAccessManager network_;
};

} // namespace

class ServersScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The run's clients talk to this backend, and so does anything that reads the
        // settings; they are read once, so it is set before anything reads them.
        backend_ = std::make_unique<ReferenceBackend>();
        qputenv("ZUVO_VPN_BACKEND_URL", backend_->baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        SecureStorage::setShared(std::make_shared<InMemorySecureStorage>());
        setUpUiTestEnvironment();
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
    }

    void init() {
        fixture_ = connectionWorld();
        clients_ = BackendAccess::create();
        VpnProvider::Options options = fixture_->options(fastTiming());
        options.api = clients_.api;
        options.http = clients_.http;
        fixture_->provider = std::make_unique<VpnProvider>(options);
        auth_ = std::make_unique<AuthProvider>(clients_.auth);
        api_ = std::make_unique<ApiProvider>(clients_.api);
        DeviceUsageProvider::Options usageOptions;
        usageOptions.api = clients_.api;
        deviceUsage_ = std::make_unique<DeviceUsageProvider>(usageOptions);
    }

    void cleanup() {
        view_.reset();
        views_.reset();
        if (auth_)
            awaitTask(auth_->signout());
        deviceUsage_.reset();
        api_.reset();
        auth_.reset();
        fixture_.reset();
        clients_ = {};
    }

    // The backend's seven servers in its order, each with its mark; the first is picked when
    // the opener had none; the status card shows the signed-in user's traffic.
    void listsTheServersWithTheirMarks() {
        signIn();
        show();
        click(itemIn(*view_, "changeServerButton"));
        ServersScreenController& controller = screenController();
        QVERIFY(waitUntil([&] { return controller.trafficLimit().has_value(); }));

        struct Row {
            qint64 id;
            const char* badge;
            bool selectable;
        };
        const Row rows[] = {{1, "Free", true},   {2, "Free", true}, {3, "Free", true},
                            {4, "OPEN", true},   {5, "OPEN", true}, {6, "OPEN", true},
                            {7, "LOCKED", false}};
        QCOMPARE(controller.servers()->count(), 7);
        for (int row = 0; row < 7; ++row) {
            QCOMPARE(controller.servers()->servers().at(row).id, rows[row].id);
            QQuickItem* card = cardOf(rows[row].id);
            QCOMPARE(findItem(card, "serverBadge")->property("text").toString(),
                     QString::fromLatin1(rows[row].badge));
            QCOMPARE(card->property("presenter").value<QObject*>()->property("selectable").toBool(),
                     rows[row].selectable);
            QVERIFY(!findItem(card, "serverName")->property("text").toString().isEmpty());
        }
        QCOMPARE(controller.selectedServerId(), 1);
        QVERIFY(findItem(cardOf(1), "serverToggleButton")->isEnabled());
        QVERIFY(!findItem(cardOf(2), "serverToggleButton")->isEnabled());
        QVERIFY(controller.user().has_value());
        QCOMPARE(controller.user()->email, ReferenceBackend::kUserEmail);
        QCOMPARE(*controller.trafficLimit(), kFreeTrafficLimit);
        QVERIFY(itemIn(*view_, "serversStatusCard")->property("user").isValid());
        QVERIFY(findItem(itemIn(*view_, "serversStatusCard"), "statusUsage")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Traffic Used: ")));

        // A locked server can still be picked; its button stays off.
        click(findItem(cardOf(7), "serverName"));
        QCOMPARE(controller.selectedServerId(), 7);
        QVERIFY(!findItem(cardOf(7), "serverToggleButton")->isEnabled());
        click(findItem(cardOf(1), "serverName"));
        scrollToTop();
        grabVariants(*view_, QStringLiteral("servers_screen_list"));
    }

    void leavingHandsTheChoiceBack_data() {
        QTest::addColumn<qint64>("tapped");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<qint64>("providerSelection");
        QTest::newRow("another server") << qint64(2) << true << qint64(2);
        QTest::newRow("the same server") << qint64(1) << false << qint64(1);
    }

    // The back button hands {selectedServer, vpnRunning, serverChanged} to the selector, which
    // gives a changed server to the connection holder.
    void leavingHandsTheChoiceBack() {
        QFETCH(qint64, tapped);
        QFETCH(bool, changed);
        QFETCH(qint64, providerSelection);
        signIn();
        const QList<VpnServer> servers = awaitTask(fixture_->provider->getServers());
        awaitTask(fixture_->provider->saveServer(servers.first()));
        awaitTask(fixture_->provider->loadServer());
        QCOMPARE(fixture_->provider->selectedServer()->id, 1);
        show();
        click(itemIn(*view_, "changeServerButton"));
        ServersScreenController& controller = screenController();
        QVERIFY(waitUntil([&] { return !controller.loading(); }));
        QObject* page = screenPage();
        QSignalSpy results(page, SIGNAL(closedWithResult(QVariant)));

        click(findItem(cardOf(tapped), "serverName"));
        click(itemIn(*view_, "appBarNavigation"));
        QCOMPARE(results.size(), 1);
        const QVariant given = results.at(0).at(0);
        const QVariantMap result = given.metaType() == QMetaType::fromType<QJSValue>()
                                       ? given.value<QJSValue>().toVariant().toMap()
                                       : given.toMap();
        QCOMPARE(result.value("serverChanged").toBool(), changed);
        QCOMPARE(result.value("vpnRunning").toBool(), false);
        QCOMPARE(result.value("selectedServer").value<ServerView>().id(), tapped);
        QObject* stack = view_->root();
        QVERIFY(waitUntil([&] { return stack->property("depth").toInt() == 1; }));
        QVERIFY(waitUntil([&] {
            return fixture_->provider->selectedServer()->id == providerSelection &&
                   !fixture_->provider->isBusy();
        }));
        QVERIFY(fixture_->engineRuns().empty());
    }

    // A paid server without a plan: the backend's sentence and the subscription screen; no
    // connect starts.
    void paidServerWithoutPlanOffersSubscription() {
        signIn();
        show();
        openScreenDirectly(4);
        ServersScreenController& controller = screenController();
        QVERIFY(waitUntil([&] { return !controller.loading(); }));
        QCOMPARE(controller.selectedServerId(), 4);

        click(findItem(cardOf(4), "serverToggleButton"));
        QObject* stack = view_->root();
        QVERIFY(waitUntil([&] { return stack->property("depth").toInt() == 3; }));
        QCOMPARE(stack->property("currentItem").value<QObject*>()->objectName(),
                 QStringLiteral("testSubscriptionPage"));
        const QString sentence =
            QStringLiteral("This server needs a premium plan. Upgrade to connect.");
        QVERIFY(waitUntil([&] { return shownMessage(*view_) == sentence; }));
        QVERIFY(fixture_->engineRuns().empty());
        QVERIFY(!controller.vpnRunning());
        QVERIFY(!controller.toggling());
    }

    // Connected on a free server; once the backend refuses (the free allowance is used up) the
    // next check stops the VPN as a stop the user did not ask for, and offers the plans.
    void refusalWhileConnectedStopsTheVpn() {
        signIn();
        show();
        openScreenDirectly(1);
        ServersScreenController& controller = screenController();
        controller.setUsageInterval(300);
        QVERIFY(waitUntil([&] { return !controller.loading(); }));
        VpnProvider& vpn = *fixture_->provider;
        bool stopAskedByUser = true;
        QObject watcher;
        QObject::connect(&vpn, &VpnProvider::stateChanged, &watcher, [&] {
            if (vpn.state() == VpnViewState::disconnecting)
                stopAskedByUser = vpn.userRequested();
        });

        // A second press while the first runs starts nothing more.
        QQuickItem* button = findItem(cardOf(1), "serverToggleButton");
        click(button);
        click(itemIn(*view_, "statusPowerButton"));
        QVERIFY(waitUntil([&] { return controller.vpnRunning() && !controller.toggling(); }, 60s));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QCOMPARE(fixture_->engineRuns().size(), 1u);
        QVERIFY(controller.usageCycleActive());
        QVERIFY(waitUntil([&] { return !api_->isLoading(); }));
        scrollToTop();
        grabVariants(*view_, QStringLiteral("servers_screen_connected"));

        // Picking the unavailable server only picks the next connect's server: the checks go on
        // asking about the one the tunnel runs on, which the backend still allows.
        // Two access checks answered after the pick: one about the picked server would have
        // begun the stop as soon as its answer came.
        int checksAfterPick = 0;
        QObject pickWatcher;
        QObject::connect(clients_.http.get(), &QNetworkAccessManager::finished, &pickWatcher,
                         [&](QNetworkReply* reply) {
                             if (reply->url().path() == QLatin1String("/api/device/access-status"))
                                 ++checksAfterPick;
                         });
        click(findItem(cardOf(7), "serverName"));
        QCOMPARE(controller.selectedServerId(), 7);
        QVERIFY(waitUntil([&] { return checksAfterPick >= 2; }, 30s));
        QVERIFY(controller.vpnRunning());
        QCOMPARE(vpn.state(), VpnViewState::connected);

        BackendAdmin admin(backend_->baseUrl());
        admin.setFreeTrafficLimit(1);
        QVERIFY(waitUntil([&] { return !controller.vpnRunning(); }, 30s));
        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::idle; }));
        admin.setFreeTrafficLimit(kFreeTrafficLimit);
        QVERIFY(!stopAskedByUser);
        QVERIFY(!fixture_->engineRunning());
        QObject* stack = view_->root();
        QVERIFY(waitUntil([&] { return stack->property("depth").toInt() == 3; }));
        const QString sentence =
            QStringLiteral("You have used all your free traffic. Upgrade for unlimited traffic.");
        QVERIFY(waitUntil([&] { return shownMessage(*view_) == sentence; }));
    }

    // A slow load shows the progress; a failed one without a saved list the error state with
    // the sentence for the failure and a way to retry.
    void slowThenFailedLoad() {
        TestHttpServer failing;
        ScriptedResponse slow = ScriptedResponse::json(503, R"({"message":"Maintenance"})");
        // Long enough for the three grabs of the progress.
        slow.delay = 12s;
        failing.always("GET", "/api/vpn/servers", slow);
        BackendAccess::Options elsewhere;
        elsewhere.baseUrl = failing.baseUrl().toString();
        const BackendAccess failingClients = BackendAccess::create(elsewhere);
        VpnProvider::Options options = fixture_->options(fastTiming());
        options.api = failingClients.api;
        options.http = failingClients.http;
        fixture_->provider = std::make_unique<VpnProvider>(options);
        show();
        openScreenDirectly(0);
        ServersScreenController& controller = screenController();
        QVERIFY(controller.loading());
        QVERIFY(itemIn(*view_, "serversLoading")->isVisible());
        grabVariants(*view_, QStringLiteral("servers_screen_loading"));

        QVERIFY(waitUntil([&] { return !controller.loading(); }));
        QCOMPARE(controller.servers()->count(), 0);
        QCOMPARE(controller.loadError(),
                 QStringLiteral("Something went wrong. Please wait and try again."));
        QQuickItem* empty = itemIn(*view_, "serversEmpty");
        QVERIFY(empty->isVisible());
        QVERIFY(empty->property("error").toBool());
        QVERIFY(waitUntil([&] { return screenMessage() == controller.loadError(); }));
        grabVariants(*view_, QStringLiteral("servers_screen_error"));

        // Without a server the buttons ask for one.
        click(itemIn(*view_, "statusPowerButton"));
        QVERIFY(waitUntil([&] { return screenMessage() == "Please select a server first"; }));
    }

    void usageFigures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<QVariant>("limit");
        QTest::newRow("numbers") << QByteArray(R"({"traffic_used":5,"traffic_limit":10})")
                                 << qint64(5) << QVariant(qint64(10));
        QTest::newRow("fallback keys, text")
            << QByteArray(R"({"usage":" 1048576 ","limit":"2048"})") << qint64(1048576)
            << QVariant(qint64(2048));
        QTest::newRow("real is cut, no limit")
            << QByteArray(R"({"traffic_used":12.9})") << qint64(12) << QVariant();
        QTest::newRow("unreadable is 0, null limit is none")
            << QByteArray(R"({"traffic_used":"lots","traffic_limit":null})") << qint64(0)
            << QVariant();
        QTest::newRow("first key wins")
            << QByteArray(R"({"traffic_used":3,"usage":9})") << qint64(3) << QVariant();
        QTest::newRow("huge real")
            << QByteArray(R"({"traffic_used":1e300})") << qint64(0) << QVariant();
    }

    void usageFigures() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, used);
        QFETCH(QVariant, limit);
        const JsonMap json = JsonMap::parse(answer.toStdString());
        QCOMPARE(ServersScreenController::usageFigure(json, "traffic_used", "usage").value_or(0),
                 used);
        const std::optional<qint64> readLimit =
            ServersScreenController::usageFigure(json, "traffic_limit", "limit");
        QCOMPARE(readLimit.has_value(), limit.isValid());
        if (readLimit)
            QCOMPARE(*readLimit, limit.toLongLong());
    }

private:
    void signIn() {
        const std::optional<QString> failure = awaitTask(
            auth_->signin(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword, true));
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    }

    void show() {
        views_ = std::make_unique<ViewEngine>(SharedState::Holders{
            .auth = auth_.get(),
            .vpn = fixture_->provider.get(),
            .api = api_.get(),
            .deviceUsage = deviceUsage_.get(),
            .backend = clients_,
        });
        view_ = std::make_unique<OffscreenView>(views_->engine, hostPage(), QSize(420, 760));
        view_->root()->setProperty("subscriptionPage", testingPage("TestSubscriptionPage.qml"));
        if (auth_->user())
            view_->root()->setProperty("user", QVariant::fromValue(UserView(*auth_->user())));
    }

    // Opens the screen as the selector would, with the server of that id (0: none).
    void openScreenDirectly(qint64 serverId) {
        ServerView server;
        if (serverId != 0) {
            const QList<VpnServer> servers = awaitTask(fixture_->provider->getServers());
            for (const VpnServer& candidate : servers) {
                if (candidate.id == serverId)
                    server = ServerView(candidate);
            }
        }
        QMetaObject::invokeMethod(view_->root(), "openServers",
                                  Q_ARG(QVariant, QVariant::fromValue(server)),
                                  Q_ARG(QVariant, false));
    }

    QObject* screenPage() {
        QObject* page = nullptr;
        waitUntil([&] {
            page = view_->find(QStringLiteral("serversScreen"));
            return page != nullptr;
        });
        if (page == nullptr)
            throw std::runtime_error("the servers screen did not open");
        // The stack ignores input until the push has slid the page in.
        QObject* stack = view_->root();
        waitUntil([&] { return !stack->property("busy").toBool(); });
        return page;
    }

    ServersScreenController& screenController() {
        auto* controller = screenPage()->property("controller").value<ServersScreenController*>();
        if (controller == nullptr)
            throw std::runtime_error("the servers screen has no controller");
        return *controller;
    }

    // The card of the server with that id, scrolled into view so a click lands on it (the
    // seed's ids follow the list order).
    QQuickItem* cardOf(qint64 id) {
        auto* list = qobject_cast<QQuickItem*>(view_->find(QStringLiteral("serverList")));
        const int contain = 4; // ListView.Contain
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(id - 1)),
                                  Q_ARG(int, contain));
        // The list lays out the moved cards on the next frame: wait until the card is whole
        // inside the list.
        const QString name = QStringLiteral("serverCard_%1").arg(id);
        QQuickItem* card = nullptr;
        waitUntil([&] {
            card = findItem(view_->window().contentItem(), name);
            if (card == nullptr || !waitForLayout(*card, 0ms))
                return false;
            const QRectF drawn = card->mapRectToItem(list, card->boundingRect());
            return QRectF(0, 0, list->width(), list->height()).contains(drawn);
        });
        if (card == nullptr)
            throw std::runtime_error("no card for server " + name.toStdString());
        return card;
    }

    // Shows the list from its top, the pointer resting on the title (no tooltip in the shot).
    void scrollToTop() {
        QMetaObject::invokeMethod(view_->find(QStringLiteral("serverList")),
                                  "positionViewAtBeginning");
        QTest::mouseMove(&view_->window(), QPoint(160, 32));
    }

    // The message on the screen's own snack bar, "" when none is open.
    QString screenMessage() {
        QObject* host = view_->find(QStringLiteral("serversSnackBars"));
        if (host == nullptr || !host->property("busy").toBool())
            return {};
        return host->property("shownText").toString();
    }

    std::unique_ptr<ReferenceBackend> backend_;
    std::unique_ptr<VpnFixture> fixture_;
    BackendAccess clients_;
    std::unique_ptr<AuthProvider> auth_;
    std::unique_ptr<ApiProvider> api_;
    std::unique_ptr<DeviceUsageProvider> deviceUsage_;
    std::unique_ptr<ViewEngine> views_;
    std::unique_ptr<OffscreenView> view_;
};

QTEST_MAIN(ServersScreenTest)
#include "servers_screen_test.moc"

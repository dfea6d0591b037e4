// The server selector over the real connection holder on the real engine service with the
// stand-ins, opening a stand-in servers screen that keeps the screen's result contract.
#include "providers/server_view.h"
#include "testing/home_widgets_fixture.h"

using namespace zuvo::test;

namespace {

QVariant paris() {
    VpnServer server;
    server.id = 8;
    server.name = QStringLiteral("Paris");
    server.host = QStringLiteral("127.0.0.1");
    server.port = 443;
    server.type = QStringLiteral("tcp");
    server.security = QStringLiteral("reality");
    server.flag = QStringLiteral("🇫🇷");
    server.latency = 12;
    server.serverPaymentType = QStringLiteral("paid");
    server.available = true;
    return QVariant::fromValue(ServerView(server));
}

} // namespace

class ServerSelectorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
    }

    // Each test starts from a fresh connection world.
    void init() { fixture_ = connectionWorld(); }

    void cleanup() {
        // The view goes first, then the engine it was built on, and both before the fixture whose
        // provider the engine holds.
        view_.reset();
        views_.reset();
        fixture_.reset();
    }

    void showsTheSelectedServer_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("flagImage");
        QTest::newRow("flag emoji") << QStringLiteral("🇩🇪") << true;
        QTest::newRow("flag as text") << QStringLiteral("Anycast") << false;
        // No server is loaded, so the name and the flag text are empty and the text item, not the
        // image, is shown.
        QTest::newRow("no selection") << QString() << false;
    }

    // The flag (a bundled image for a flag emoji, else the text as written) and the name;
    // both empty without a selection.
    void showsTheSelectedServer() {
        QFETCH(QString, flag);
        QFETCH(bool, flagImage);
        // Selection is told by the row's tag, so this string must match the third row's name
        // exactly.
        const bool selected = QByteArray(QTest::currentDataTag()) != "no selection";
        if (selected)
            selectServer(flag);
        show();
        // "Frankfurt" comes from the server list that selectServer scripts into the backend.
        QCOMPARE(itemIn(*view_, "selectorName")->property("text").toString(),
                 selected ? QStringLiteral("Frankfurt") : QString());
        QCOMPARE(itemIn(*view_, "selectorFlag")->isVisible(), flagImage);
        auto* flagText = itemIn(*view_, "selectorFlagText");
        QCOMPARE(flagText->isVisible(), !flagImage);
        QCOMPARE(flagText->property("text").toString(), flag);
        // A tag such as "flag emoji" names its grabs "server_selector_flag_emoji".
        grabVariants(*view_, QStringLiteral("server_selector_") +
                                 QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    }

    // Right to left the flag stands at the right, the name left of it and the chevron points
    // left.
    void mirrorsRightToLeft() {
        selectServer(QStringLiteral("🇩🇪"));
        // The locale is switched before show() so the view is built right to left.
        AppLocalizations::instance().apply(QStringLiteral("ar"));
        show();
        const qreal flagX = sceneX(itemIn(*view_, "selectorFlag"));
        const qreal nameX = sceneX(itemIn(*view_, "selectorName"));
        const qreal buttonX = sceneX(itemIn(*view_, "changeServerButton"));
        // English is restored before any check, because a failing QVERIFY returns at once and
        // would leave Arabic in place for the later tests.
        AppLocalizations::instance().apply(QStringLiteral("en"));
        QVERIFY(flagX > nameX);
        QVERIFY(nameX > buttonX);
    }

    void opensTheServersScreen_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("disconnected") << false;
        QTest::newRow("connected") << true;
    }

    void opensTheServersScreen() {
        QFETCH(bool, connected);
        selectServer(QStringLiteral("🇩🇪"));
        if (connected) {
            // The connected row starts the engine with the selected server and waits for it before
            // the view exists, so the screen opens while the connection runs.
            const VpnServer frankfurt = *fixture_->provider->selectedServer();
            awaitTask(fixture_->provider->startVpn(std::nullopt, frankfurt));
            QCOMPARE(fixture_->provider->state(), VpnViewState::connected);
        }
        show();
        QObject* screen = openServersScreen();
        const ServerView given = screen->property("selectedServer").value<ServerView>();
        QCOMPARE(given.id(), 7);
        QCOMPARE(given.name(), QStringLiteral("Frankfurt"));
        // The screen receives both the current selection and whether the connection runs.
        QCOMPARE(screen->property("vpnRunning").toBool(), connected);
    }

    void appliesOnlyAChangedChoice_data() {
        QTest::addColumn<QVariant>("result"); // invalid: left without a result
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<VpnViewState>("state");
        QTest::addColumn<int>("engineRuns");
        QTest::newRow("unchanged")
            << QVariant(QVariantMap{
                   {"selectedServer", paris()}, {"vpnRunning", false}, {"serverChanged", false}})
            << qint64(7) << VpnViewState::idle << 0;
        QTest::newRow("changed, not running")
            << QVariant(QVariantMap{
                   {"selectedServer", paris()}, {"vpnRunning", false}, {"serverChanged", true}})
            << qint64(8) << VpnViewState::idle << 0;
        QTest::newRow("changed, running")
            << QVariant(QVariantMap{
                   {"selectedServer", paris()}, {"vpnRunning", true}, {"serverChanged", true}})
            << qint64(8) << VpnViewState::connected << 1;
        // A string "true" must not count as a change, so the selection stays at 7.
        QTest::newRow("changed as text")
            << QVariant(QVariantMap{
                   {"selectedServer", paris()}, {"vpnRunning", true}, {"serverChanged", "true"}})
            << qint64(7) << VpnViewState::idle << 0;
        // A change flagged without a server is ignored as well.
        QTest::newRow("changed without a server")
            << QVariant(QVariantMap{
                   {"selectedServer", QVariant()}, {"vpnRunning", true}, {"serverChanged", true}})
            << qint64(7) << VpnViewState::idle << 0;
        QTest::newRow("left another way") << QVariant() << qint64(7) << VpnViewState::idle << 0;
    }

    // The provider hears of the choice only when the screen says the server changed.
    void appliesOnlyAChangedChoice() {
        QFETCH(QVariant, result);
        QFETCH(qint64, selected);
        QFETCH(VpnViewState, state);
        QFETCH(int, engineRuns);
        selectServer(QStringLiteral("🇩🇪"));
        show();
        QObject* screen = openServersScreen();
        // Provider calls are counted after the screen opened, so only calls caused by leaving it
        // are compared later.
        const auto routeRuns = fixture_->routeRuns().size();
        if (result.isValid())
            QVERIFY(QMetaObject::invokeMethod(screen, "leaveWith", Q_ARG(QVariant, result)));
        else
            QVERIFY(QMetaObject::invokeMethod(screen, "leaveQuietly"));
        QObject* stack = view_->root();
        // Depth 1 means the servers screen has been popped off the stack.
        QVERIFY(waitUntil([&] { return stack->property("depth").toInt() == 1; }));

        VpnProvider& vpn = *fixture_->provider;
        // Waits until the provider reaches the row's expected server and state with no start still
        // pending.
        QVERIFY(waitUntil([&] {
            return vpn.selectedServer()->id == selected && vpn.state() == state &&
                   !vpn.startInProgress();
        }));
        // After the expected values first appear, a further 200 ms lets any late provider call
        // land; the rechecks below then catch it.
        QTest::qWait(200);
        QCOMPARE(vpn.selectedServer()->id, selected);
        QCOMPARE(vpn.state(), state);
        QCOMPARE(int(fixture_->engineRuns().size()), engineRuns);
        // Id 7 means the choice had to be ignored, so not even a route call may follow leaving the
        // screen.
        if (selected == 7)
            QCOMPARE(fixture_->routeRuns().size(), routeRuns); // no provider call at all
        else
            QCOMPARE(itemIn(*view_, "selectorName")->property("text").toString(),
                     QStringLiteral("Paris"));
    }

private:
    void selectServer(const QString& flag) {
        // Every later servers request gets the same list, with Frankfurt carrying the given flag.
        fixture_->backend.server.always("GET", "/api/vpn/servers",
                                        ScriptedResponse::json(200, frankfurtServers(flag)));
        // The selector can show a server only after the provider has loaded and selected one.
        awaitTask(fixture_->provider->loadServer());
        QVERIFY(fixture_->provider->hasSelectedServer());
    }

    void show() {
        // A new engine per show, with the fixture's provider as the connection holder; tests call
        // it after any selection.
        views_ =
            std::make_unique<ViewEngine>(SharedState::Holders{.vpn = fixture_->provider.get()});
        view_ = std::make_unique<OffscreenView>(views_->engine, testPage("SelectorHost.qml"),
                                                QSize(480, 200));
    }

    QObject* openServersScreen() {
        click(itemIn(*view_, "changeServerButton"));
        QObject* stack = view_->root();
        // QVERIFY returns without a value, which this pointer-returning helper cannot do. It
        // throws instead, which also stops the calling test.
        if (!waitUntil([&] { return stack->property("depth").toInt() == 2; }))
            throw std::runtime_error("the servers screen did not open");
        auto* screen = stack->property("currentItem").value<QObject*>();
        if (screen == nullptr || screen->objectName() != u"fakeServersScreen")
            throw std::runtime_error("another page opened");
        return screen;
    }

    static qreal sceneX(QQuickItem* item) {
        // Uses the item's horizontal centre in scene coordinates, so items under different parents
        // compare directly.
        return item->mapToScene(QPointF(item->width() / 2, 0)).x();
    }

    std::unique_ptr<VpnFixture> fixture_;
    std::unique_ptr<ViewEngine> views_;
    std::unique_ptr<OffscreenView> view_;
};

QTEST_MAIN(ServerSelectorTest)
#include "server_selector_test.moc"

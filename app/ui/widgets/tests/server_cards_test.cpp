// The servers screen's cards: one server's row and the status card, with the rules they share
// for traffic allowances.
#include "providers/server_view.h"
#include "server_card_presenter.h"
#include "status_tone.h"
#include "testing/home_widgets_fixture.h"
#include "traffic_meter.h"
#include "ui/variant_json.h"

#include <QSignalSpy>

using namespace zuvo::test;
using Tone = StatusTone::Tone;

namespace {

// Bytes in one mebibyte, used to build the byte counts of the status card rows.
constexpr qint64 kMiB = 1024 * 1024;

// A server as the backend lists it, read as the servers screen reads its list.
ServerView serverOf(const QVariantMap& json) {
    // Goes through variant_json::toRecord into a VpnServer, so maps with missing keys are read as
    // the screen reads a backend list.
    return ServerView(variant_json::toRecord<VpnServer>(json));
}

} // namespace

// Tests the server row and status card QML, and the ServerCardPresenter and TrafficMeter rules
// behind them. One ViewEngine with empty holders serves every view.
class ServerCardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
        // Empty Holders: the cards get all their data from the properties each OffscreenView
        // passes in.
        views_ = std::make_unique<ViewEngine>(SharedState::Holders{});
    }

    void cleanupTestCase() { views_.reset(); }

    // Paid servers show OPEN or LOCKED by availability. Free ones show Free in success tones
    // whatever the availability. Any other type shows Free, with only its bar following
    // availability. Only the paid, unavailable row is not selectable.
    void serverCard_data() {
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<Tone>("badgeTone");
        QTest::addColumn<Tone>("avatarTone");
        QTest::addColumn<Tone>("barTone");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("paid, available")
            << "paid" << true << "OPEN" << Tone::plain << Tone::primary << Tone::primary << true;
        QTest::newRow("paid, unavailable") << "paid" << false << "LOCKED" << Tone::error
                                           << Tone::neutral << Tone::warning << false;
        QTest::newRow("free, available")
            << "free" << true << "Free" << Tone::success << Tone::success << Tone::success << true;
        QTest::newRow("free, unavailable")
            << "free" << false << "Free" << Tone::success << Tone::success << Tone::success << true;
        QTest::newRow("other, available")
            << "trial" << true << "Free" << Tone::success << Tone::success << Tone::primary << true;
        QTest::newRow("other, unavailable") << "trial" << false << "Free" << Tone::success
                                            << Tone::success << Tone::warning << true;
    }

    // Badge, colours and the button by payment type and availability; the button is enabled
    // only on a selectable, selected, idle card, and a locked server can still be selected.
    void serverCard() {
        QFETCH(QString, paymentType);
        QFETCH(bool, available);
        QFETCH(QString, badge);
        QFETCH(Tone, badgeTone);
        QFETCH(Tone, avatarTone);
        QFETCH(Tone, barTone);
        QFETCH(bool, selectable);
        // 250 used of 1000 gives the bar value 0.25 checked below, and the lower-case name still
        // gives the initial "F".
        const QVariantMap server{
            {"name", "frankfurt"},    {"flag", "🇩🇪"},        {"server_Payment_type", paymentType},
            {"available", available}, {"traffic_used", 250}, {"traffic_limit", 1000}};
        // selected is true, so the button's enabled state depends only on whether the row is
        // selectable.
        OffscreenView view(views_->engine, testPage("ServerCardHost.qml"), QSize(560, 120),
                           {{"server", QVariant::fromValue(serverOf(server))}, {"selected", true}});
        auto* badgeText = itemIn(view, "serverBadge");
        QCOMPARE(badgeText->property("text").toString(), badge);
        QCOMPARE(badgeText->property("color").value<QColor>(), views_->toneColor(int(badgeTone)));
        QCOMPARE(itemIn(view, "serverAvatar")->property("color").value<QColor>(),
                 views_->toneColor(int(avatarTone)));
        QCOMPARE(itemIn(view, "serverInitial")->property("text").toString(), QStringLiteral("F"));
        auto* bar = itemIn(view, "serverTrafficBar");
        QCOMPARE(bar->property("color").value<QColor>(), views_->toneColor(int(barTone)));
        QCOMPARE(bar->property("value").toDouble(), 0.25);
        auto* button = itemIn(view, "serverToggleButton");
        QCOMPARE(button->isEnabled(), selectable);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Connect"));

        // Selecting works whatever the server: the screen decides what a locked one may do.
        auto* card = itemIn(view, "serverCard");
        QSignalSpy selects(card, SIGNAL(selectRequested()));
        // Clicking the name emits selectRequested even for the locked row. Clearing selected then
        // disables the button.
        click(itemIn(view, "serverName"));
        QCOMPARE(selects.size(), 1);
        view.root()->setProperty("selected", false);
        QVERIFY(!button->isEnabled());
    }

    // runningHere turns the label to Stop. busy hides the label, disables the button and blocks
    // selection.
    void buttonStates_data() {
        QTest::addColumn<bool>("runningHere");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("connect") << false << false << "Connect" << true;
        QTest::newRow("stop") << true << false << "Stop" << true;
        QTest::newRow("busy") << false << true << "" << false;
    }

    // The label follows the state through a cross-fade; a busy card shows progress, takes no
    // taps and selects nothing.
    void buttonStates() {
        QFETCH(bool, runningHere);
        QFETCH(bool, busy);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        const QVariantMap server{
            {"name", "Paris"}, {"server_Payment_type", "paid"}, {"available", true}};
        OffscreenView view(views_->engine, testPage("ServerCardHost.qml"), QSize(560, 120),
                           {{"server", QVariant::fromValue(serverOf(server))}, {"selected", true}});
        auto* card = itemIn(view, "serverCard");
        QSignalSpy toggles(card, SIGNAL(toggleRequested()));
        QSignalSpy selects(card, SIGNAL(selectRequested()));
        view.root()->setProperty("runningHere", runningHere);
        view.root()->setProperty("busy", busy);
        auto* button = itemIn(view, "serverToggleButton");
        // Waits until the cross-fade settles: shown has caught up with wanted, and the content is
        // fully opaque. The label read below is then the final one.
        QVERIFY(QTest::qWaitFor([&] {
            return button->property("shown") == button->property("wanted") &&
                   button->property("contentItem").value<QQuickItem*>()->opacity() == 1.0;
        }));
        QCOMPARE(button->property("busy").toBool(), busy);
        // A busy button shows progress instead of a label, so its text is not compared.
        if (!busy)
            QCOMPARE(button->property("text").toString(), label);
        QCOMPARE(button->isEnabled(), enabled);
        // The toggle fires once only for an enabled button; clicking the name then selects unless
        // the card is busy.
        click(button);
        QCOMPARE(toggles.size(), enabled ? 1 : 0);
        click(itemIn(view, "serverName"));
        QCOMPARE(selects.size(), busy ? 0 : 1);
    }

    // An empty or absent name gives "?". A limit of 0 gives fraction 0 whatever the use. Use over
    // the limit is capped at 1.0, so 1500 of 1000 reads 1.0.
    void missingData_data() {
        QTest::addColumn<QVariantMap>("server");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<double>("fraction");
        QTest::newRow("empty name") << QVariantMap{{"name", ""}} << "?" << 0.0;
        QTest::newRow("nothing at all") << QVariantMap{} << "?" << 0.0;
        QTest::newRow("limit 0") << QVariantMap{{"name", "x"},
                                                {"traffic_used", 900},
                                                {"traffic_limit", 0}}
                                 << "X" << 0.0;
        QTest::newRow("over the limit")
            << QVariantMap{{"name", "y"}, {"traffic_used", 1500}, {"traffic_limit", 1000}} << "Y"
            << 1.0;
    }

    void missingData() {
        QFETCH(QVariantMap, server);
        QFETCH(QString, initial);
        QFETCH(double, fraction);
        ServerCardPresenter presenter;
        presenter.setServer(serverOf(server));
        QCOMPARE(presenter.initial(), initial);
        QCOMPARE(presenter.trafficFraction(), fraction);
        // None of these maps has server_Payment_type, and each must read as the free badge.
        QCOMPARE(presenter.badge(), ServerCardPresenter::Badge::free);
    }

    // The fraction is used divided by limit, capped at 1.0, and 0 with no limit, a limit of 0 or
    // negative use. The tone is success below 0.7, warning from 0.7 and error from 0.95: 949/1000
    // = 0.949 is warning, 950/1000 = 0.95 is error.
    void usageLevels_data() {
        QTest::addColumn<QVariant>("used");
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("below 0.7") << QVariant(690) << QVariant(1000) << 0.69 << Tone::success;
        QTest::newRow("0.7") << QVariant(700) << QVariant(1000) << 0.7 << Tone::warning;
        QTest::newRow("below 0.95") << QVariant(949) << QVariant(1000) << 0.949 << Tone::warning;
        QTest::newRow("0.95") << QVariant(950) << QVariant(1000) << 0.95 << Tone::error;
        QTest::newRow("over") << QVariant(3000) << QVariant(1000) << 1.0 << Tone::error;
        QTest::newRow("no limit") << QVariant(700) << QVariant() << 0.0 << Tone::success;
        QTest::newRow("limit 0") << QVariant(700) << QVariant(0) << 0.0 << Tone::success;
        QTest::newRow("negative use") << QVariant(-5) << QVariant(100) << 0.0 << Tone::success;
    }

    void usageLevels() {
        QFETCH(QVariant, used);
        QFETCH(QVariant, limit);
        QFETCH(double, fraction);
        QFETCH(Tone, tone);
        QCOMPARE(TrafficMeter::fraction(used, limit), fraction);
        QCOMPARE(TrafficMeter::usageTone(fraction), tone);
    }

    void statusCard_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<Tone>("barTone");
        // The usage line shows bytes in MB with two decimals. 700 × 1048576 bytes reads 700.00 MB,
        // and 700 of 1000 MiB is 0.7, a warning. 1572864 / 1048576 = 1.50 MB. Without a user the
        // line reads Guest mode.
        QTest::newRow("700 of 1000 MiB")
            << true << 700 * kMiB << QVariant(1000 * kMiB) << true << "Connected"
            << "Traffic Used: 700.00 MB" << 0.7 << Tone::warning;
        QTest::newRow("1572864 bytes, no limit")
            << false << qint64(1572864) << QVariant() << true << "Disconnected"
            << "Traffic Used: 1.50 MB" << 0.0 << Tone::success;
        QTest::newRow("guest") << false << qint64(0) << QVariant() << false << "Disconnected"
                               << "Guest mode" << 0.0 << Tone::success;
    }

    void statusCard() {
        QFETCH(bool, running);
        QFETCH(qint64, used);
        QFETCH(QVariant, limit);
        QFETCH(bool, signedIn);
        QFETCH(QString, title);
        QFETCH(QString, usage);
        QFETCH(double, fraction);
        QFETCH(Tone, barTone);
        // Any user map counts as signed in; a null QVariant stands for a guest.
        const QVariant user =
            signedIn ? QVariant(QVariantMap{{"id", 1}, {"name", "Sam"}}) : QVariant();
        OffscreenView view(views_->engine, testPage("StatusCardHost.qml"), QSize(420, 140),
                           {{"running", running},
                            {"bytesUsed", double(used)},
                            {"byteLimit", limit},
                            {"user", user}});
        QCOMPARE(itemIn(view, "statusTitle")->property("text").toString(), title);
        QCOMPARE(itemIn(view, "statusUsage")->property("text").toString(), usage);
        auto* bar = itemIn(view, "statusUsageBar");
        QCOMPARE(bar->property("value").toDouble(), fraction);
        QCOMPARE(bar->property("color").value<QColor>(), views_->toneColor(int(barTone)));
        // The circle's colour is polled until it matches the tone for running or stopped, not read
        // once.
        QVERIFY(QTest::qWaitFor([&] {
            return itemIn(view, "statusCircle")->property("color").value<QColor>() ==
                   views_->toneColor(int(running ? Tone::success : Tone::neutral));
        }));

        QSignalSpy toggles(itemIn(view, "statusCard"), SIGNAL(toggleRequested()));
        // The power button emits toggleRequested once in every row, guest and stopped included.
        click(itemIn(view, "statusPowerButton"));
        QCOMPARE(toggles.size(), 1);
    }

    // Grabs the whole-screen page in the running, busy and stopped states.
    void screenshots_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("busy");
        QTest::newRow("running") << true << false;
        QTest::newRow("busy") << false << true;
        QTest::newRow("stopped") << false << false;
    }

    void screenshots() {
        QFETCH(bool, running);
        QFETCH(bool, busy);
        OffscreenView view(views_->engine, testPage("ServersScreenLookalike.qml"), QSize(520, 820),
                           {{"running", running}, {"busy", busy}});
        // The data tag names each image set, for example server_cards_busy.
        grabVariants(view, QStringLiteral("server_cards_") +
                               QString::fromLatin1(QTest::currentDataTag()));
    }

private:
    // Created in initTestCase and reset in cleanupTestCase, so every view in every test shares
    // this engine.
    std::unique_ptr<ViewEngine> views_;
};

QTEST_MAIN(ServerCardsTest)
#include "server_cards_test.moc"

// How each plan appears to a user: free or paid, the user's own, running until when, and
// what its button offers.
#include "ui/screens/plan_card_state.h"

#include <QTest>

using Action = PlanCardState::Action;

// QTest data columns need these types registered with the meta-type system.
Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(std::optional<User>)
Q_DECLARE_METATYPE(Action)

namespace {

// A fixed now, so end dates are judged the same on every run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);

Plan plan(qint64 id, qint64 priceCents) {
    Plan plan;
    plan.id = id;
    plan.priceCents = priceCents;
    return plan;
}

// Builds a signed-in user with a fixed id; only plan, subscription and end date vary between rows.
std::optional<User> user(std::optional<qint64> planId, std::optional<QString> subscription,
                         std::optional<QString> endsAt) {
    User user;
    user.id = 7;
    user.planId = planId;
    user.subscription = std::move(subscription);
    user.subscriptionEndsAt = std::move(endsAt);
    return user;
}

} // namespace

class PlanCardStateTest : public QObject {
    Q_OBJECT

private slots:
    void describe_data() {
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<std::optional<User>>("user");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("activeUntil");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("selectable");

        // Written with microseconds; the test parses it back with ISODateWithMs.
        const QString future = QStringLiteral("2026-04-01T00:00:00.000000Z");
        QTest::newRow("paid plan, running") << plan(2, 999) << user(2, "active", future) << true
                                            << future << Action::CurrentPlan << false;
        // An end date one second before midnight on the day before now has passed, so the own plan
        // offers Upgrade again.
        QTest::newRow("paid plan, ended")
            << plan(2, 999) << user(2, "active", "2026-02-28T23:59:59Z") << true << QString()
            << Action::Upgrade << true;
        QTest::newRow("paid plan, not active") << plan(2, 999) << user(2, "canceled", future)
                                               << true << QString() << Action::Upgrade << true;
        // An end date that cannot be parsed gives no activeUntil, as if there were none.
        QTest::newRow("paid plan, end date not a date")
            << plan(2, 999) << user(2, "active", "soon") << true << QString() << Action::Upgrade
            << true;
        QTest::newRow("paid plan, no end date") << plan(2, 999) << user(2, "active", std::nullopt)
                                                << true << QString() << Action::Upgrade << true;
        QTest::newRow("another paid plan") << plan(3, 9999) << user(2, "active", future) << false
                                           << QString() << Action::Upgrade << true;
        QTest::newRow("free plan, the user's") << plan(1, 0) << user(1, "free", std::nullopt)
                                               << true << QString() << Action::CurrentPlan << false;
        // A free plan that is not the user's offers Current and can be chosen.
        QTest::newRow("another free plan") << plan(4, 0) << user(1, "free", std::nullopt) << false
                                           << QString() << Action::Current << true;
        QTest::newRow("user without a plan")
            << plan(1, 0) << user(std::nullopt, "free", std::nullopt) << false << QString()
            << Action::Current << true;
        // With no user, no card is current and a paid plan offers Upgrade.
        QTest::newRow("signed out") << plan(2, 999) << std::optional<User>() << false << QString()
                                    << Action::Upgrade << true;
    }

    void describe() {
        QFETCH(Plan, plan);
        QFETCH(std::optional<User>, user);
        QFETCH(bool, current);
        QFETCH(QString, activeUntil);
        QFETCH(Action, action);
        QFETCH(bool, selectable);

        const PlanCardState state = PlanCardState::describe(plan, user, kNow);
        // Free is checked against the price, not a column: a price of zero means free.
        QCOMPARE(state.free, plan.priceCents == 0);
        QCOMPARE(state.current, current);
        // An empty activeUntil column means no date is expected.
        QCOMPARE(state.activeUntil.has_value(), !activeUntil.isEmpty());
        if (state.activeUntil)
            QCOMPARE(*state.activeUntil, QDateTime::fromString(activeUntil, Qt::ISODateWithMs));
        QCOMPARE(state.action, action);
        QCOMPARE(state.selectable, selectable);
    }
};

QTEST_GUILESS_MAIN(PlanCardStateTest)
#include "plan_card_state_test.moc"

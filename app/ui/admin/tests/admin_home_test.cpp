// The console as a whole, with the real AuthProvider signed in at the reference backend: an
// administrator reaches every tab, anyone else sees nothing of it, and a tab a non-administrator
// reaches anyway shows the backend's refusal as the failure it is. Screenshots of every tab.
#include "console_view.h"
#include "providers/shared_state.h"
#include "services/auth_service.h"
#include "testing/auth_state_fixture.h"
#include "testing/reference_backend.h"
#include "testing/ui_test_environment.h"
#include "testing/view_variants.h"
#include "ui/admin/admin_page_controller.h"
#include "ui/admin/admin_paged_controller.h"

#include <QQmlEngine>
#include <QTest>
#include <memory>

using namespace zuvo::test;

namespace {

constexpr int kAnswerLimitMs = 30000;
const QSize kViewSize(720, 900);
const QUrl kHomeUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/AdminHomePage.qml"));

struct Tab {
    const char* button;
    const char* page;
    const char* title;
};
constexpr Tab kTabs[] = {
    {"plansTab", "adminPlansPage", "Admin - Plans"},
    {"serversTab", "adminServersPage", "Admin - Servers"},
    {"usersTab", "adminUsersPage", "Admin - Users"},
    {"devicesTab", "adminDevicesPage", "Admin - Devices"},
    {"auditTab", "adminAuditLogsPage", "Admin - Audit Logs"},
};

QString titleOf(const OffscreenView& view) {
    return view.root()->property("header").value<QObject*>()->property("title").toString();
}

// The controller of the tab shown, nullptr when none is.
AdminPageController* shownController(const OffscreenView& view) {
    return view.root()->findChild<AdminPageController*>();
}

bool tabSettled(const OffscreenView& view, const char* page) {
    return QTest::qWaitFor(
        [&] {
            AdminPageController* controller = shownController(view);
            return findItem(view.window().contentItem(), QLatin1String(page)) && controller &&
                   !controller->loading();
        },
        kAnswerLimitMs);
}

} // namespace

class AdminHomeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceBackend> backend_;
    std::unique_ptr<AuthStateFixture> installation_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<QQmlEngine> engine_;

    AuthProvider& auth() { return *installation_->provider; }

    void signIn(const QString& email, const QString& password) {
        QCOMPARE(awaitTask(auth().signin(email, password, false)), std::nullopt);
    }

private slots:
    void initTestCase() {
        backend_ = std::make_unique<ReferenceBackend>();
        // Before anything reads the settings: the console's clients reach this backend.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_->baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        installation_ = std::make_unique<AuthStateFixture>(backend_->baseUrl());
        // The console's clients send the token the sign-in stored, as in the product.
        SecureStorage::setShared(installation_->storage);
        setUpUiTestEnvironment();
        state_ = std::make_unique<SharedState>(
            SharedState::Holders{.auth = &auth(), .backend = installation_->backend});
        engine_ = std::make_unique<QQmlEngine>();
        prepareEngine(*engine_);
        SharedState::attach(*engine_, *state_);
    }

    void cleanupTestCase() {
        engine_.reset();
        SecureStorage::setShared(nullptr);
    }

    void cleanup() { awaitTask(auth().signout()); }

    void anAdministratorReachesEveryTab() {
        signIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword);
        OffscreenView view(*engine_, kHomeUrl, kViewSize);
        QVERIFY(!item(view, QStringLiteral("accessDenied"))->isVisible());
        // It opens on the plans tab.
        QVERIFY(tabSettled(view, "adminPlansPage"));
        QCOMPARE(titleOf(view), QStringLiteral("Admin - Plans"));

        for (const Tab& tab : kTabs) {
            click(item(view, QLatin1String(tab.button)));
            QVERIFY2(tabSettled(view, tab.page), tab.page);
            QCOMPARE(titleOf(view), QLatin1String(tab.title));
            QVERIFY2(shownController(view)->loadError().isEmpty(),
                     qPrintable(shownController(view)->loadError()));
            // Only the chosen tab's page exists.
            QCOMPARE(view.root()->findChildren<AdminPageController*>().size(), 1);
            grabVariants(view, QStringLiteral("admin_home_") + QLatin1String(tab.page));
        }

        // A tab chosen again starts afresh: page 1, no search.
        click(item(view, QStringLiteral("usersTab")));
        QVERIFY(tabSettled(view, "adminUsersPage"));
        typeText(item(view, QStringLiteral("search")), QStringLiteral("nobody-at-all"));
        QTest::keyClick(&view.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(item(view, QStringLiteral("emptyView"))->isVisible(),
                                 kAnswerLimitMs);
        click(item(view, QStringLiteral("devicesTab")));
        QVERIFY(tabSettled(view, "adminDevicesPage"));
        click(item(view, QStringLiteral("usersTab")));
        QVERIFY(tabSettled(view, "adminUsersPage"));
        auto* users = static_cast<AdminPagedController*>(shownController(view));
        QCOMPARE(users->search(), QString());
        QCOMPARE(users->currentPage(), 1);
        QCOMPARE(text(item(view, QStringLiteral("search"))), QString());
        QVERIFY(users->entries()->rowCount() > 0);
    }

    // Whoever is not a signed-in administrator sees "Access denied" under "Admin", and the
    // console sends nothing: no tab page exists.
    void othersSeeNothingOfTheConsole_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("user") << QString(ReferenceBackend::kUserEmail)
                              << QString(ReferenceBackend::kUserPassword);
        QTest::newRow("signed out") << QString() << QString();
    }
    void othersSeeNothingOfTheConsole() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        if (!email.isEmpty())
            signIn(email, password);
        OffscreenView view(*engine_, kHomeUrl, kViewSize);
        QVERIFY(item(view, QStringLiteral("accessDenied"))->isVisible());
        QCOMPARE(text(item(view, QStringLiteral("accessDenied"))), QStringLiteral("Access denied"));
        QCOMPARE(titleOf(view), QStringLiteral("Admin"));
        QVERIFY(!item(view, QStringLiteral("adminNavigation"))->isVisible());
        QCOMPARE(shownController(view), nullptr);
        if (!email.isEmpty())
            grabVariants(view, QStringLiteral("admin_home_access_denied"));
    }

    // Signing out (or losing the flag) while the console is open takes it away at once.
    void signingOutHidesAnOpenConsole() {
        signIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword);
        OffscreenView view(*engine_, kHomeUrl, kViewSize);
        QVERIFY(tabSettled(view, "adminPlansPage"));
        awaitTask(auth().signout());
        QTRY_VERIFY(item(view, QStringLiteral("accessDenied"))->isVisible());
        QCOMPARE(titleOf(view), QStringLiteral("Admin"));
        QTRY_VERIFY(!shownController(view));
    }

    // A 401 means the backend no longer takes the session: the user is signed out, the console
    // and the drawer's way into it go, and the page offers to sign in instead of a retry that
    // cannot help.
    void aSessionTheBackendEndsSignsTheUserOut() {
        signIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword);
        OffscreenView view(*engine_, kHomeUrl, kViewSize);
        QVERIFY(tabSettled(view, "adminPlansPage"));
        // A token the backend never issued, still within its stored lifetime.
        awaitTask(installation_->storage->write(AuthService::kAccessTokenKey,
                                                QStringLiteral("revoked-session-token")));
        click(item(view, QStringLiteral("usersTab")));
        QTRY_VERIFY_WITH_TIMEOUT(!auth().isAuthenticated(), kAnswerLimitMs);
        QVERIFY(!auth().isAdmin());
        QTRY_VERIFY(item(view, QStringLiteral("sessionEnded"))->isVisible());
        QVERIFY(!item(view, QStringLiteral("accessDenied"))->isVisible());
        QTRY_VERIFY(!shownController(view));
        QCOMPARE(
            text(item(item(view, QStringLiteral("sessionEnded")), QStringLiteral("statusAction"))),
            QStringLiteral("Sign In"));
        QVERIFY(!findItem(view.window().contentItem(), QStringLiteral("errorView")));
        grabVariants(view, QStringLiteral("admin_session_ended"));
    }

    // The client only hides the console; the backend decides. A non-administrator's token that
    // reaches a tab anyway gets the backend's refusal, shown as a failure, never as an empty
    // list.
    void theBackendsRefusalIsShownAsAFailure_data() {
        QTest::addColumn<QString>("page");
        for (const char* page : {"AdminUsersPage", "AdminDevicesPage", "AdminServersPage",
                                 "AdminPlansPage", "AdminAuditLogsPage"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void theBackendsRefusalIsShownAsAFailure() {
        QFETCH(QString, page);
        signIn(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword);
        OffscreenView view(*engine_,
                           QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/admin/%1.qml").arg(page)),
                           kViewSize);
        AdminPageController* controller = shownController(view);
        QVERIFY(QTest::qWaitFor([&] { return !controller->loading(); }, kAnswerLimitMs));
        QVERIFY(!controller->loadError().isEmpty());
        QVERIFY(item(view, QStringLiteral("errorView"))->isVisible());
        QVERIFY(!item(view, QStringLiteral("emptyView"))->isVisible());
        QCOMPARE(controller->entries()->rowCount(), 0);
        if (page == QLatin1String("AdminUsersPage"))
            grabVariants(view, QStringLiteral("admin_refused"));
    }
};

QTEST_MAIN(AdminHomeTest)
#include "admin_home_test.moc"

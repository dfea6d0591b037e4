/*
 * Qt Test suite that starts the whole UI module through RunningApp against a ReferenceBackend and
 * drives it by object names, as a user would. The member backend exists before initTestCase, which
 * points the client at it through environment variables, and init empties the process keyring so
 * every test starts signed out. Most tests pass promptAlreadyOffered so the access-code dialog
 * does not cover the home page; codePromptIsOfferedOnce leaves the preferences fresh to watch the
 * prompt itself. The helpers signIn and openDrawer wrap the two steps the drawer and logout tests
 * share.
 */
#include "l10n/app_localizations.h"
#include "providers/auth_provider.h"
#include "running_app.h"
#include "testing/await_task.h"
#include "testing/offscreen_render.h"
#include "testing/reference_backend.h"
#include "ui/vpn_home_controller.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

using zuvo::test::ReferenceBackend;
using zuvo::test::RunningApp;

namespace {

// Every drawer object name the drawer test checks; each one's visibility is compared with the
// row's expected list, so a name missing here is checked neither way.
const QStringList kDrawerEntries = {
    QStringLiteral("drawerAccount"),  QStringLiteral("drawerAdminPanel"),
    QStringLiteral("drawerServers"),  QStringLiteral("drawerSubscription"),
    QStringLiteral("drawerSettings"), QStringLiteral("drawerLogout"),
    QStringLiteral("drawerLogIn"),
};

} // namespace

// The home shell as the client program shows it, over the reference backend: the drawer for
// visitors, users and administrators, the sign-out, the one access-code prompt and the
// language menu.
class HomeShellTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before the first RunningApp starts the module, so the client reaches the member
        // backend and probes localhost.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_.baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
    }

    // A sign-in kept in the shared keyring by an earlier test would otherwise be restored at
    // start-up; the preferences need no reset, since each RunningApp writes them in its own
    // temporary folder.
    void init() { zuvo::test::processSecureStorage()->clear(); }

    // An empty email marks the visitor row; the administrator's list is the user's list plus the
    // admin panel entry.
    void drawerShowsWhatTheAccountMayOpen_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("signed out")
            << QString() << QString() << QStringList{QStringLiteral("drawerLogIn")};
        const QStringList user = {QStringLiteral("drawerAccount"), QStringLiteral("drawerServers"),
                                  QStringLiteral("drawerSubscription"),
                                  QStringLiteral("drawerSettings"), QStringLiteral("drawerLogout")};
        QTest::newRow("user") << ReferenceBackend::kUserEmail << ReferenceBackend::kUserPassword
                              << user;
        QTest::newRow("administrator")
            << ReferenceBackend::kAdminEmail << ReferenceBackend::kAdminPassword
            << (QStringList(user) << QStringLiteral("drawerAdminPanel"));
    }

    void drawerShowsWhatTheAccountMayOpen() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QStringList, entries);
        // The stored callback marks the code prompt as shown, so no dialog stands over the drawer.
        RunningApp app({}, promptAlreadyOffered);
        QVERIFY(app.waitForPage("vpnHomePage"));
        // The visitor row skips the sign-in and checks the drawer as start-up left it.
        if (!email.isEmpty())
            signIn(app, email, password);

        openDrawer(app);
        for (const QString& entry : kDrawerEntries)
            QCOMPARE(app.visibleItem(entry) != nullptr, entries.contains(entry));
        // The data tag gives the file name, e.g. "signed out" becomes home_drawer_signed_out.
        zuvo::test::grabToPng(app.window(),
                              "home_drawer_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    }

    // After "Logout" the stack holds only the new root decision's home shell: Back leads
    // nowhere, and the drawer offers the sign-in only.
    void logoutLeavesNoWayBack() {
        RunningApp app({}, promptAlreadyOffered);
        QVERIFY(app.waitForPage("vpnHomePage"));
        signIn(app, ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword);
        // Kept to tell the new home page from this one, since both carry the object name
        // vpnHomePage.
        QQuickItem* signedInPage = app.currentPage();

        openDrawer(app);
        app.click(QStringLiteral("drawerLogout"));
        QTRY_VERIFY(!app.root().authProvider().isAuthenticated());
        // waitForPage alone would pass at once on the old page with the same name, so the page
        // object must change first.
        QTRY_VERIFY(app.currentPage() != signedInPage);
        QVERIFY(app.waitForPage("vpnHomePage"));
        // A depth of 1 means nothing lies under the new home page for Back to return to.
        QCOMPARE(app.depth(), 1);
        openDrawer(app);
        QVERIFY(app.visibleItem(QStringLiteral("drawerLogIn")));
        QVERIFY(!app.visibleItem(QStringLiteral("drawerLogout")));
    }

    // The prompt is offered to a visitor once per installation: a later home page does not
    // ask again.
    void codePromptIsOfferedOnce() {
        // No stored callback: the preferences start without the prompt flag, so this first home
        // page offers the dialog.
        RunningApp app;
        QVERIFY(app.waitForPage("vpnHomePage"));
        QVERIFY(!app.root().authProvider().isAuthenticated());
        // The first page writes the flag once it has offered the prompt; waiting for it shows the
        // first offer really happened.
        QTRY_VERIFY(
            Preferences::shared().getBool(AuthProvider::kCodePromptShownKey).value_or(false));

        // Evaluated in the navigation item's own QML context, so AppRoutes and replace resolve
        // there and a new home page is built, as a later visit would build it.
        QQmlExpression replace(qmlContext(app.navigation()), app.navigation(),
                               QStringLiteral("replace(null, AppRoutes.home)"));
        replace.evaluate();
        QVERIFY(!replace.hasError());
        auto* controller = app.currentPage()->findChild<VpnHomeController*>();
        QVERIFY(controller);
        // Both spies are attached before the new page's start-up ends; the prompt signal comes
        // just before startUpFinished, so a zero count after the finish means no prompt.
        QSignalSpy prompts(controller, &VpnHomeController::codeLoginRequested);
        QSignalSpy finished(controller, &VpnHomeController::startUpFinished);
        QTRY_VERIFY(controller->started());
        // The whole start-up of the new page may take up to 30 seconds against the backend.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(app.root().vpnProvider().hasSelectedServer());
        QCOMPARE(prompts.count(), 0);
    }

    // Choosing Arabic shows it at once, on the button and in the mirrored window.
    void languageMenuSwitchesAndMirrors() {
        RunningApp app({}, promptAlreadyOffered);
        QVERIFY(app.waitForPage("vpnHomePage"));
        // The window starts in English, with the menu button in the left half.
        QCOMPARE(app.visibleItem("languageButton")->property("text").toString(), "EN");
        const auto menuButtonX = [&] {
            QQuickItem* button = app.visibleItem(QStringLiteral("appBarNavigation"));
            return button->mapToScene(QPointF(button->width() / 2, 0)).x();
        };
        QVERIFY(menuButtonX() < app.window().width() / 2);

        app.click(QStringLiteral("languageButton"));
        QTRY_VERIFY(app.visibleItem(QStringLiteral("language_ar")));
        // All four language entries must be visible in the open menu before the grab.
        for (const char* code : {"language_en", "language_ar", "language_ru", "language_fa"})
            QVERIFY2(app.visibleItem(QString::fromLatin1(code)), code);
        zuvo::test::grabToPng(app.window(), QStringLiteral("home_language_menu"));
        app.click(QStringLiteral("language_ar"));

        QTRY_COMPARE(AppLocalizations::instance().activeLanguageCode(), QStringLiteral("ar"));
        QTRY_COMPARE(app.visibleItem("languageButton")->property("text").toString(), "AR");
        // In right to left the mirrored layout moves the menu button into the right half of the
        // window.
        QTRY_VERIFY(menuButtonX() > app.window().width() / 2);
        zuvo::test::grabToPng(app.window(), QStringLiteral("home_arabic"));
    }

private:
    // The access-code dialog would stand in front of everything else.
    static void promptAlreadyOffered(Preferences& stored) {
        // Run by RunningApp before startApp, so the first home page already finds the prompt
        // marked as shown.
        stored.setBool(AuthProvider::kCodePromptShownKey, true);
    }

    static void signIn(RunningApp& app, const QString& email, const QString& password) {
        const std::optional<QString> sentence =
            zuvo::test::awaitTask(app.root().authProvider().signin(email, password, true));
        // awaitTask yields a sentence only when the sign-in failed; it becomes the failure
        // message.
        QVERIFY2(!sentence, qPrintable(sentence.value_or(QString())));
    }

    static void openDrawer(RunningApp& app) {
        app.click(QStringLiteral("appBarNavigation"));
        QObject* drawer = app.currentPage()->findChild<QObject*>(QStringLiteral("homeDrawer"));
        QVERIFY(drawer);
        // A position of 1.0 means the drawer has finished opening, so visibility checks do not run
        // during its animation.
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
    }

    // Built with the test object, so its URL is ready when initTestCase exports it.
    ReferenceBackend backend_;
};

QTEST_MAIN(HomeShellTest)
#include "home_shell_test.moc"

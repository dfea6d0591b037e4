// The access-code dialog over the reference backend with a real AuthProvider: the empty code
// refused before any request, the backend's sentence, a log-in closing it with true, "Later"
// closing it with false for good, every action held while a request runs; screenshots.
#include "held_backend.h"
#include "l10n/app_localizations.h"
#include "screen_fixture.h"
#include "testing/reference_backend.h"
#include "theme/theme_controller.h"

#include <QTest>

using namespace zuvo::test;
using Mode = ThemeController::ThemeMode;

namespace {

// Upper bound for each wait on a real request to the backend.
constexpr int kRequestLimitMs = 60000;
// Object names of the dialog's three buttons, checked together for enabled state.
const char* const kActions[] = {"dialogGetKeyButton", "laterButton", "okButton"};

} // namespace

class CodeLoginDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        // One backend serves every test function and every data row.
        backend_ = std::make_unique<ReferenceBackend>();
    }

    void cleanupTestCase() { backend_.reset(); }

    // Screenshot rows change theme and language; these are reset so the next test starts in
    // English with the system theme.
    void cleanup() {
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    void refusedCodesKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<bool>("requested");
        QTest::newRow("empty") << ""
                               << "Please enter your code" << false;
        QTest::newRow("blanks") << "   "
                                << "Please enter your code" << false;
        // The only row that reaches the backend; the two blank codes are refused in the dialog.
        QTest::newRow("wrong") << "WRONG2345"
                               << "The access code is incorrect or expired." << true;
    }

    void refusedCodesKeepTheDialogOpen() {
        QFETCH(QString, code);
        QFETCH(QString, errorLine);
        QFETCH(bool, requested);
        const auto screen = dialogScreen(backend_->baseUrl());
        screen->type("dialogCodeField", code);
        screen->click("okButton");
        // Read right after the click: true only when a request was actually started.
        QCOMPARE(screen->auth().isLoading(), requested);

        QTRY_COMPARE_WITH_TIMEOUT(screen->text("codeDialogError"), errorLine, kRequestLimitMs);
        QVERIFY(screen->item("codeDialogError")->isVisible());
        QVERIFY(dialog(*screen)->property("opened").toBool());
        // No answer yet: a refusal leaves the host's answer property unset.
        QVERIFY(!answer(*screen).isValid());
        for (const char* action : kActions)
            QVERIFY2(screen->enabled(action), action);
        // A refused code does not answer the prompt, so it is still due.
        QVERIFY(screen->auth().shouldShowCodePrompt());
    }

    // Typed in small letters, the code goes in capitals; the prompt is not offered again.
    void logInClosesWithTrue() {
        const auto screen = dialogScreen(backend_->baseUrl());
        // A leading blank and small letters: the field shows capitals and keeps the blank.
        screen->type("dialogCodeField", " " + ReferenceBackend::kAccessCode.toLower());
        QCOMPARE(screen->text("dialogCodeField"), " " + ReferenceBackend::kAccessCode);
        screen->click("okButton");

        // The host's answer becomes true once the log-in succeeds.
        QTRY_COMPARE_WITH_TIMEOUT(answer(*screen), QVariant(true), kRequestLimitMs);
        QVERIFY(screen->auth().isAuthenticated());
        QTRY_VERIFY(!dialog(*screen)->property("visible").toBool());
        QVERIFY(!screen->auth().shouldShowCodePrompt());
    }

    // "Later" answers for good: the next start does not offer the prompt either.
    void laterClosesWithFalseForGood() {
        const auto screen = dialogScreen(backend_->baseUrl());
        screen->click("laterButton");
        QTRY_COMPARE(answer(*screen), QVariant(false));
        QTRY_VERIFY(!dialog(*screen)->property("visible").toBool());
        QVERIFY(!screen->auth().isAuthenticated());

        // Destroying the view and starting another AuthProvider on the same installation stands
        // for the next launch.
        screen->view.reset();
        AuthProvider& next = screen->installation.start(backend_->baseUrl());
        awaitTask(next.init());
        QVERIFY(!next.isAuthenticated());
        QVERIFY(!next.shouldShowCodePrompt());
    }

    // Not even "Later" can close the dialog while its request runs.
    void everyActionWaitsForTheRequest() {
        // Holds the request open until release, so the busy state can be inspected.
        HeldBackend held;
        const auto screen = dialogScreen(held.baseUrl());
        screen->type("dialogCodeField", ReferenceBackend::kAccessCode);
        screen->click("okButton");
        QVERIFY(screen->auth().isLoading());
        for (const char* action : kActions)
            QVERIFY2(!screen->enabled(action), action);
        QVERIFY(screen->item("okButton")->property("busy").toBool());
        // Emitting clicked directly bypasses the disabled button, proving the handler itself
        // refuses while loading.
        QMetaObject::invokeMethod(screen->item("laterButton"), "clicked");
        QVERIFY(!answer(*screen).isValid());
        QVERIFY(screen->auth().shouldShowCodePrompt());

        // The held request is answered with 422 and this sentence, which the dialog then shows.
        held.release(QStringLiteral("Held back."));
        QTRY_COMPARE_WITH_TIMEOUT(screen->text("codeDialogError"), QStringLiteral("Held back."),
                                  kRequestLimitMs);
        for (const char* action : kActions)
            QVERIFY2(screen->enabled(action), action);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        // Light and dark in English, plus Arabic for a right-to-left layout.
        const struct {
            const char* name;
            Mode mode;
            const char* language;
        } variants[] = {{"light", Mode::Light, "en"},
                        {"dark", Mode::Dark, "en"},
                        {"arabic", Mode::Light, "ar"}};
        // Three states times three variants give nine rows, tagged like busy_dark.
        for (const char* state : {"empty", "error", "busy"}) {
            for (const auto& variant : variants) {
                QTest::addRow("%s_%s", state, variant.name)
                    << QString::fromLatin1(state) << variant.mode
                    << QString::fromLatin1(variant.language);
            }
        }
    }

    void screenshots() {
        QFETCH(QString, state);
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        ThemeController::instance().setThemeMode(mode);
        AppLocalizations::instance().apply(language);
        HeldBackend held;
        const bool busy = state == u"busy";
        // Only the busy state uses the held backend, so its request is still running during the
        // grab.
        const auto screen = dialogScreen(busy ? held.baseUrl() : backend_->baseUrl());
        if (state == u"error") {
            // Clicking OK on the empty field shows the enter-your-code error without a request.
            screen->click("okButton");
            QTRY_VERIFY(screen->item("codeDialogError")->isVisible());
        } else if (busy) {
            screen->type("dialogCodeField", ReferenceBackend::kAccessCode);
            screen->click("okButton");
            QVERIFY(screen->auth().isLoading());
        }
        screen->grab(QStringLiteral("code_dialog_") + QTest::currentDataTag());
        // The held request is released and awaited before the fixture and backend go away.
        if (busy) {
            held.release(QStringLiteral("Held back."));
            QTRY_VERIFY_WITH_TIMEOUT(!screen->auth().isLoading(), kRequestLimitMs);
        }
    }

private:
    static std::unique_ptr<ScreenFixture> dialogScreen(const QString& backendUrl) {
        auto screen = std::make_unique<ScreenFixture>(backendUrl, testQml("CodeDialogHost.qml"),
                                                      QSize(480, 640));
        // A static helper returning a value cannot use QVERIFY, so a dialog that never opens
        // throws instead.
        if (!QTest::qWaitFor([&] { return dialog(*screen)->property("opened").toBool(); }))
            throw std::runtime_error("the dialog did not open");
        return screen;
    }

    static QObject* dialog(const ScreenFixture& screen) {
        return screen.view->find(QStringLiteral("codeLoginDialog"));
    }

    static QVariant answer(const ScreenFixture& screen) {
        return screen.view->root()->property("answer");
    }

    std::unique_ptr<ReferenceBackend> backend_;
};

QTEST_MAIN(CodeLoginDialogTest)
#include "code_login_dialog_test.moc"

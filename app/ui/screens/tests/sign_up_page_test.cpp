// The sign-up page over the reference backend with a real AuthProvider: the checks before any
// request, an account created and signed in whose password is the one typed, the backend's
// sentence, where the page leads; screenshots of every state.
#include "held_backend.h"
#include "l10n/app_localizations.h"
#include "screen_fixture.h"
#include "testing/reference_backend.h"
#include "theme/theme_controller.h"

#include <QPointer>
#include <QTest>

using namespace zuvo::test;
using Mode = ThemeController::ThemeMode;

namespace {

// A sign-up hashes the password on the backend, which takes a while on a busy machine.
constexpr int kRequestLimitMs = 60000;

// The four form fields in on-screen order; fill() and the error checks pair position i here with
// position i of every row's lists, so each list needs four entries.
const char* const kFields[] = {"nameField", "emailField", "passwordField", "confirmationField"};

} // namespace

// Each slot builds its own screen, but all of them talk to the one reference backend made in
// initTestCase().
class SignUpPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        // Made after the UI environment is set up and kept for every slot, so the backend starts
        // only once per run.
        backend_ = std::make_unique<ReferenceBackend>();
    }

    // Dropping the backend here ends it before the test application exits.
    void cleanupTestCase() { backend_.reset(); }

    // Qt Test calls this after every test function, so the theme and language that screenshots()
    // switches per row are put back before the next one.
    void cleanup() {
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    // Each row lists the four typed texts in kFields order and, in the same order, the error
    // expected under each field; an empty error means none.
    void checksRunBeforeAnyRequest_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("errors");

        const QString name = QStringLiteral("Enter your name");
        const QString email = QStringLiteral("Enter a valid email");
        const QString short_ = QStringLiteral("Min 6 chars");
        const QString mismatch = QStringLiteral("Passwords do not match");
        // With nothing typed the confirmation equals the empty password, so only the first three
        // fields complain.
        QTest::newRow("nothing typed")
            << QStringList{"", "", "", ""} << QStringList{name, email, short_, ""};
        // Trimmed, "  Al  " has two letters, too short for a name, while the rest of the row
        // passes.
        QTest::newRow("name of two letters and blanks")
            << QStringList{"  Al  ", "al@zuvo.test", "secret-1", "secret-1"}
            << QStringList{name, "", "", ""};
        // "alice.zuvo.test" has no @ and "abcde" is five characters, one under six; the
        // confirmation matches, so it stays quiet.
        QTest::newRow("five characters")
            << QStringList{"Alice", "alice.zuvo.test", "abcde", "abcde"}
            << QStringList{"", email, short_, ""};
        // Compared exactly as typed: a blank more is another password.
        QTest::newRow("confirmation differs")
            << QStringList{"Alice", "alice@zuvo.test", "secret-1", "secret-1 "}
            << QStringList{"", "", "", mismatch};
    }

    // Every row ends with the same proof that nothing was sent: each field shows its expected
    // error, the provider never started loading, the backend's box stays hidden and the page
    // stays.
    void checksRunBeforeAnyRequest() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, errors);
        const auto screen = signUpScreen();
        fill(*screen, typed);
        screen->click("createAccountButton");

        for (int i = 0; i < 4; ++i)
            QCOMPARE(screen->item(kFields[i])->property("errorText").toString(), errors[i]);
        QVERIFY(!screen->auth().isLoading());
        QVERIFY(!screen->item("errorBox")->isVisible());
        QVERIFY(screen->showing("signUp"));
    }

    // The new account's session is in force, and the home page takes the sign-up page's place:
    // what was below stays. The password keeps its blanks, so the owner signs in with what
    // they typed.
    void signUpOpensTheHomePageInItsPlace() {
        // The sign-in page sits under the sign-up page so there is something below to survive the
        // replacement.
        const auto screen = ScreenFixture::withPages(
            backend_->baseUrl(), {QStringLiteral("signIn"), QStringLiteral("signUp")});
        // The QPointer turns null once the page object is destroyed, which is how its removal is
        // seen below.
        const QPointer<QQuickItem> signUpPage = screen->currentPage();
        const QString email = QStringLiteral("new.user@zuvo.test");
        const QString password = QStringLiteral(" new-secret-9 ");
        // Name and email carry blanks that the account must come back without; the password and
        // confirmation keep theirs.
        fill(*screen, {"  New User ", " " + email, password, password});
        screen->click("createAccountButton");

        // Creating the account hashes the password, hence the long limit rather than the default
        // one.
        QTRY_VERIFY_WITH_TIMEOUT(screen->auth().isAuthenticated(), kRequestLimitMs);
        QTRY_VERIFY(screen->showing("home"));
        QTRY_VERIFY(signUpPage.isNull());
        // Position 1 of the stack must still hold the sign-in page after the home page took the
        // sign-up page's place.
        QCOMPARE(screen->depth(), 3);
        QQuickItem* below = nullptr;
        QMetaObject::invokeMethod(screen->navigation(), "get", Q_RETURN_ARG(QQuickItem*, below),
                                  Q_ARG(int, 1));
        QCOMPARE(ScreenFixture::sourceOf(below), route(screen->engine, "signIn"));
        QCOMPARE(screen->auth().user()->name, QStringLiteral("New User"));
        QCOMPARE(screen->auth().user()->email, email);

        // Signing out and in again with the padded password proves it was stored exactly as typed;
        // the sign-in result must be empty.
        awaitTask(screen->auth().signout());
        QCOMPARE(awaitTask(screen->auth().signin(email, password, false)), std::nullopt);
        QVERIFY(screen->auth().isAuthenticated());
    }

    void backendSentenceShowsInTheRedBox() {
        const auto screen = signUpScreen();
        // The reference backend already holds an account with this email, so it refuses the
        // sign-up with its own sentence.
        fill(*screen,
             {"Second User", ReferenceBackend::kUserEmail, "another-pass-1", "another-pass-1"});
        screen->click("createAccountButton");

        QTRY_COMPARE_WITH_TIMEOUT(screen->text("errorText"),
                                  QStringLiteral("The email has already been taken."),
                                  kRequestLimitMs);
        QTRY_VERIFY(screen->item("errorBox")->isVisible());
        QVERIFY(!screen->auth().isAuthenticated());
        QVERIFY(screen->showing("signUp"));
        // The button is enabled again so the user can correct the form and retry.
        QVERIFY(screen->enabled("createAccountButton"));
    }

    // Rows: whether the host has no page below, the control clicked, the page expected after it
    // (empty means the host's own "pageBelow" item) and the stack depth then.
    void navigation_data() {
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("depth");
        QTest::newRow("back to the page below") << false << "appBarNavigation"
                                                << "" << 1;
        // With nothing below, back leads to the sign-in page instead of emptying the stack.
        QTest::newRow("back when alone") << true << "appBarNavigation"
                                         << "signIn" << 1;
        QTest::newRow("sign-in link") << false << "signInLink"
                                      << "signIn" << 2;
    }

    void navigation() {
        QFETCH(bool, alone);
        QFETCH(QString, control);
        QFETCH(QString, after);
        QFETCH(int, depth);
        // NavigationHost.qml receives the route list and the alone flag as initial properties.
        ScreenFixture screen(
            backend_->baseUrl(), testQml("NavigationHost.qml"), QSize(480, 860),
            {{QStringLiteral("routes"), QStringList{"signUp"}}, {QStringLiteral("alone"), alone}});
        QVERIFY(screen.showing("signUp"));
        screen.click(control.toLatin1().constData());
        if (after.isEmpty())
            QTRY_COMPARE(screen.currentPage()->objectName(), QStringLiteral("pageBelow"));
        else
            QTRY_VERIFY(screen.showing(after.toLatin1().constData()));
        QCOMPARE(screen.depth(), depth);
    }

    // Four states in three variants give twelve rows, tagged as "busy_dark" or "checks_arabic";
    // the tag later names the screenshot.
    void screenshots_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        const struct {
            const char* name;
            Mode mode;
            const char* language;
        } variants[] = {{"light", Mode::Light, "en"},
                        {"dark", Mode::Dark, "en"},
                        {"arabic", Mode::Light, "ar"}};
        for (const char* state : {"empty", "checks", "busy", "refused"}) {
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
        // Only the busy row points the screen at the held backend, which keeps the request
        // unanswered until release() so the spinner can be photographed.
        HeldBackend held;
        const bool busy = state == u"busy";
        const auto screen = ScreenFixture::withPages(busy ? held.baseUrl() : backend_->baseUrl(),
                                                     {QStringLiteral("signUp")});

        if (state == u"checks") {
            // All four checks fail at once: a two-letter name, an email without @, five
            // characters, and a confirmation that differs.
            fill(*screen, {"Al", "al.zuvo.test", "abcde", "abcdef"});
            screen->click("createAccountButton");
        } else if (state == u"busy") {
            fill(*screen, {"Alice", "alice@zuvo.test", "secret-12", "secret-12"});
            screen->click("createAccountButton");
            // Checked at once, not retried: the held request cannot have been answered yet.
            QVERIFY(screen->auth().isLoading());
        } else if (state == u"refused") {
            fill(*screen,
                 {"Second User", ReferenceBackend::kUserEmail, "another-pass-1", "another-pass-1"});
            screen->click("createAccountButton");
            // The refusal must be on screen before the grab.
            QTRY_VERIFY_WITH_TIMEOUT(!screen->text("errorText").isEmpty(), kRequestLimitMs);
        }
        // The file is named from the data tag, as sign_up_busy_dark.
        screen->grab(QStringLiteral("sign_up_") + QTest::currentDataTag());
        if (busy) {
            // The held request is answered and the wait runs until loading ends, so no request is
            // still pending when the screen and held backend leave scope.
            held.release(QStringLiteral("Held back."));
            QTRY_VERIFY_WITH_TIMEOUT(!screen->auth().isLoading(), kRequestLimitMs);
        }
    }

private:
    // A screen holding only the sign-up page, over the shared backend.
    std::unique_ptr<ScreenFixture> signUpScreen() {
        return ScreenFixture::withPages(backend_->baseUrl(), {QStringLiteral("signUp")});
    }

    // Types texts[i] into kFields[i]; texts must hold at least four entries.
    static void fill(const ScreenFixture& screen, const QStringList& texts) {
        for (int i = 0; i < 4; ++i)
            screen.type(kFields[i], texts[i]);
    }

    // Null before initTestCase() and after cleanupTestCase().
    std::unique_ptr<ReferenceBackend> backend_;
};

QTEST_MAIN(SignUpPageTest)
#include "sign_up_page_test.moc"

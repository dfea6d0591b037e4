// The sign-in page over the reference backend with a real AuthProvider: the checks before any
// request, log-in by code and by e-mail leading to the home page with no way back, the
// backend's sentences, the buttons while a request runs, the password-reset dialog, the
// support chat and the back button; screenshots of every state.
#include "held_backend.h"
#include "l10n/app_localizations.h"
#include "screen_fixture.h"
#include "services/app_settings.h"
#include "testing/reference_backend.h"
#include "theme/theme_controller.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTest>

using namespace zuvo::test;
using Mode = ThemeController::ThemeMode;

namespace {

// A sign-in hashes the password on the backend, which takes a while on a busy machine.
constexpr int kRequestLimitMs = 60000;

// Each row's tab column is compared with kCodeTab; every other value, kEmailTab included, drives
// the e-mail tab (see checksRunBeforeAnyRequest and submitRefusedSignIn).
const QString kCodeTab = QStringLiteral("code");
const QString kEmailTab = QStringLiteral("email");

} // namespace

// What the system's URL launcher was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices::setUrlHandler calls this slot by its name "open" with a const QUrl&, so
    // the name and signature must stay as they are. Each call appends, so a second launch shows as
    // a second entry.
    void open(const QUrl& url) { opened.append(url); }

public:
    // The requests in the order they came; getKeyOpensTheSupportChat compares against a one-entry
    // list, so a repeated open fails it.
    QList<QUrl> opened;
};

// One ReferenceBackend serves every test and data row of the run, so what the backend records,
// such as refused sign-ins, builds up across tests. Each test makes its own ScreenFixture, and
// with it a signed-out installation.
class SignInPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpUiTestEnvironment();
        backend_ = std::make_unique<ReferenceBackend>();
    }

    // Releases the shared backend once every test has run.
    void cleanupTestCase() { backend_.reset(); }

    // screenshots changes the theme and language on process-wide singletons; resetting both after
    // each test keeps one row's look from leaking into the next row or test.
    void cleanup() {
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    // Columns: the tab, the text for its first field (code or e-mail), the password, and the error
    // line each field must show, where "" means no error. For example, "five characters" pairs a
    // valid e-mail with "abcde", 5 characters against a minimum of 6, so only the password shows
    // "Min 6 chars".
    void checksRunBeforeAnyRequest_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("firstError");
        QTest::addColumn<QString>("passwordError");

        const QString enterCode = QStringLiteral("Enter your code");
        const QString invalidEmail = QStringLiteral("Enter a valid email");
        const QString tooShort = QStringLiteral("Min 6 chars");
        QTest::newRow("no code") << kCodeTab << ""
                                 << "" << enterCode << "";
        // Three spaces get the same error as an empty field, so the code is trimmed before it is
        // checked.
        QTest::newRow("blank code") << kCodeTab << "   "
                                    << "" << enterCode << "";
        QTest::newRow("nothing typed") << kEmailTab << ""
                                       << "" << invalidEmail << tooShort;
        QTest::newRow("five characters") << kEmailTab << ReferenceBackend::kUserEmail << "abcde"
                                         << "" << tooShort;
        // The correct password with an address lacking "@": only the e-mail field complains.
        QTest::newRow("no @") << kEmailTab << "user.zuvo.test" << ReferenceBackend::kUserPassword
                              << invalidEmail << "";
    }

    void checksRunBeforeAnyRequest() {
        QFETCH(QString, tab);
        QFETCH(QString, first);
        QFETCH(QString, password);
        QFETCH(QString, firstError);
        QFETCH(QString, passwordError);
        const auto screen = signInScreen();

        // The code tab has a single field, so the password and passwordError columns go unused
        // there.
        if (tab == kCodeTab) {
            screen->type("codeField", first);
            screen->click("codeSignInButton");
            QCOMPARE(fieldError(*screen, "codeField"), firstError);
        } else {
            fillEmailTab(*screen, first, password);
            screen->click("signInButton");
            QCOMPARE(fieldError(*screen, "emailField"), firstError);
            QCOMPARE(fieldError(*screen, "passwordField"), passwordError);
            // The error line takes room of its own instead of running under the next field.
            QQuickItem* email = screen->item("emailField");
            QQuickItem* password = screen->item("passwordField");
            // QTRY_COMPARE waits until the field has grown to its implicit height, error line
            // included. Its bottom in scene coordinates must then be at or above the top of the
            // password field.
            QTRY_COMPARE(email->height(), email->implicitHeight());
            QVERIFY(email->mapRectToScene(email->boundingRect()).bottom() <=
                    password->mapToScene(QPointF()).y());
        }
        // A request would have begun at once.
        QVERIFY(!screen->auth().isLoading());
        // The red box is for the backend's sentences; the field checks must show only under the
        // fields.
        QVERIFY(!screen->item("errorBox")->isVisible());
        QVERIFY(screen->showing("signIn"));
    }

    // Typed in small letters, the code arrives in capitals as the backend hands it out.
    void codeLogInOpensTheHomePageWithNoWayBack() {
        const auto screen = signInScreen();
        // A QPointer on the sign-in page, so its destruction after the log-in can be observed.
        const QPointer<QQuickItem> signInPage = screen->currentPage();
        screen->type("codeField", ReferenceBackend::kAccessCode.toLower());
        // Typed in lower case, read back as kAccessCode.
        QCOMPARE(screen->text("codeField"), ReferenceBackend::kAccessCode);

        screen->click("codeSignInButton");
        QTRY_VERIFY_WITH_TIMEOUT(screen->auth().isAuthenticated(), kRequestLimitMs);
        QTRY_VERIFY(screen->showing("home"));
        // The stack held the page below and the sign-in page (depth 2); after the log-in it holds
        // only the home page.
        QCOMPARE(screen->depth(), 1);
        // The old sign-in page is destroyed, not just covered, so nothing remains to go back to.
        QTRY_VERIFY(signInPage.isNull());
        QCOMPARE(screen->auth().user()->name, QStringLiteral("Access Code User"));
    }

    void emailSignInKeepsTheSessionAsAsked_data() {
        QTest::addColumn<bool>("rememberMe");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    // The e-mail is trimmed, and "Remember me" decides whether the next start finds the user
    // still signed in.
    void emailSignInKeepsTheSessionAsAsked() {
        QFETCH(bool, rememberMe);
        const auto screen = signInScreen();
        fillEmailTab(*screen, "  " + ReferenceBackend::kUserEmail + " ",
                     ReferenceBackend::kUserPassword);
        if (rememberMe)
            screen->click("rememberMeBox");
        // The click happens only for the remembered row, and checked must then equal rememberMe,
        // so the box starts unchecked.
        QCOMPARE(screen->item("rememberMeBox")->property("checked").toBool(), rememberMe);

        screen->click("signInButton");
        QTRY_VERIFY_WITH_TIMEOUT(screen->auth().isAuthenticated(), kRequestLimitMs);
        QTRY_VERIFY(screen->showing("home"));
        QCOMPARE(screen->depth(), 1);
        QCOMPARE(screen->auth().user()->email, ReferenceBackend::kUserEmail);

        // The next start of the program.
        screen->view.reset();
        // The provider that start() returns works over the same installation and backend; init()
        // reads what the session left, so it is signed in exactly when "Remember me" was ticked.
        AuthProvider& next = screen->installation.start(backend_->baseUrl());
        awaitTask(next.init());
        QCOMPARE(next.isAuthenticated(), rememberMe);
    }

    void backendSentenceShowsInTheRedBox_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sentence");
        // The backend's sentences are compared word for word; a change in its wording breaks these
        // rows.
        QTest::newRow("wrong code") << kCodeTab << "The access code is incorrect or expired.";
        QTest::newRow("wrong password") << kEmailTab << "The email or password is incorrect.";
    }

    void backendSentenceShowsInTheRedBox() {
        QFETCH(QString, tab);
        QFETCH(QString, sentence);
        const auto screen = signInScreen();
        // One refused try per tab, as submitRefusedSignIn explains.
        submitRefusedSignIn(*screen, tab);

        QTRY_COMPARE_WITH_TIMEOUT(screen->text("errorText"), sentence, kRequestLimitMs);
        QTRY_VERIFY(screen->item("errorBox")->isVisible());
        QVERIFY(!screen->auth().isAuthenticated());
        QVERIFY(screen->showing("signIn"));
        // Still the page below plus the sign-in page: a refusal pushes nothing.
        QCOMPARE(screen->depth(), 2);
        QVERIFY(screen->enabled("codeSignInButton"));
        QVERIFY(screen->enabled("signInButton"));
    }

    // While a log-in by code runs neither tab can start another request: the other button
    // ignores a click altogether, its check included. The request's end enables both again.
    void bothButtonsWaitForTheRunningRequest() {
        // The held backend keeps the request open until release(), so the busy state can be
        // checked for as long as needed.
        HeldBackend held;
        const auto screen = ScreenFixture::withPages(held.baseUrl(), {QStringLiteral("signIn")});
        screen->type("codeField", ReferenceBackend::kAccessCode);
        screen->click("codeSignInButton");
        // Checked straight after the click with no wait, so the request starts within the click.
        QVERIFY(screen->auth().isLoading());
        for (const char* button : {"codeSignInButton", "signInButton"}) {
            QVERIFY2(!screen->enabled(button), button);
            QVERIFY2(screen->item(button)->property("busy").toBool(), button);
        }

        screen->click("emailTab");
        QTRY_VERIFY(screen->item("signInButton")->isVisible());
        screen->click("signInButton");
        // Empty fields would normally give "Enter a valid email" (the "nothing typed" row); no
        // error here means the click was ignored before the check ran.
        QCOMPARE(fieldError(*screen, "emailField"), QString());

        // Ends the held request as a failure whose sentence then appears in the red box.
        held.release(QStringLiteral("Held back."));
        QTRY_COMPARE_WITH_TIMEOUT(screen->text("errorText"), QStringLiteral("Held back."),
                                  kRequestLimitMs);
        QVERIFY(screen->enabled("codeSignInButton"));
        QVERIFY(screen->enabled("signInButton"));
    }

    // Columns: what is typed in the sign-in e-mail field, what the dialog's field must start with,
    // the dialog's error line ("" means success), and whether Send starts a request.
    void passwordReset_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<bool>("requested");

        QTest::newRow("empty e-mail") << ""
                                      << ""
                                      << "Enter a valid email" << false;
        // "user@" has an "@", so it passes the dialog's own check and reaches the backend, which
        // refuses it with its own sentence.
        QTest::newRow("refused by the backend")
            << "user@"
            << "user@"
            << "The email must be a valid email address." << true;
        // Spaces on both sides; the dialog must show the trimmed address.
        QTest::newRow("sent") << " " + ReferenceBackend::kUserEmail + "  "
                              << ReferenceBackend::kUserEmail << "" << true;
    }

    // The dialog starts from the sign-in e-mail, trimmed; an address without "@" is refused
    // before any request; the backend's sentence shows in the dialog, its success on the page.
    void passwordReset() {
        QFETCH(QString, typed);
        QFETCH(QString, prefilled);
        QFETCH(QString, errorLine);
        QFETCH(bool, requested);
        const auto screen = signInScreen();
        // The reset needs no password, so the field is left empty.
        fillEmailTab(*screen, typed, QString());
        screen->click("forgotPasswordButton");
        // A QPointer, so closing the dialog on success can be seen as its destruction (isNull
        // below).
        const QPointer<QObject> dialog = openedDialog(*screen);
        QVERIFY(dialog);
        QCOMPARE(screen->text("resetEmailField"), prefilled);

        screen->click("resetSendButton");
        // Read right after the click: loading is true only when the address passed the dialog's
        // check and a request went out.
        QCOMPARE(screen->auth().isLoading(), requested);
        if (requested) {
            QVERIFY(!screen->enabled("resetSendButton"));
            QVERIFY(!screen->enabled("resetCancelButton"));
        }
        if (errorLine.isEmpty()) {
            // On success the dialog goes away and the confirmation appears on the page's own snack
            // bar.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kRequestLimitMs);
            QTRY_COMPARE(screen->text("snackBarText"),
                         QStringLiteral("Reset instructions have been sent to your email."));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(screen->text("resetError"), errorLine, kRequestLimitMs);
            // On an error the dialog stays open, and both its buttons are enabled again.
            QVERIFY(dialog);
            QVERIFY(screen->enabled("resetSendButton"));
            QVERIFY(screen->enabled("resetCancelButton"));
        }
        // No outcome of the reset signs the user in.
        QVERIFY(!screen->auth().isAuthenticated());
    }

    void getKeyOpensTheSupportChat() {
        const auto screen = signInScreen();
        UrlRecorder launcher;
        const QUrl supportUrl(AppSettings::instance().supportUrl);
        // Routes the support URL's scheme to the recorder's open slot.
        QDesktopServices::setUrlHandler(supportUrl.scheme(), &launcher, "open");
        screen->click("getKeyButton");
        // Removed right after the click and before any wait, so the launch must happen within the
        // click. Removing it also leaves the next test without a handler.
        QDesktopServices::unsetUrlHandler(supportUrl.scheme());
        QCOMPARE(launcher.opened, QList<QUrl>{supportUrl});
    }

    // The offscreen platform has no URL launcher of its own, like a system without a browser.
    void getKeySaysWhenTheChatCannotOpen() {
        const auto screen = signInScreen();
        screen->click("getKeyButton");
        // With no handler to launch the URL, the page reports the failure on its snack bar.
        QTRY_COMPARE(screen->text("snackBarText"), QStringLiteral("Could not open Telegram."));
    }

    // alone is passed to the host as its "alone" property; an empty after means the page below
    // must be on top again.
    void backButton_data() {
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("after");
        QTest::newRow("a page below") << false << "";
        QTest::newRow("alone") << true << "home";
    }

    // Back to the page below, or to the home page when there is none.
    void backButton() {
        QFETCH(QString, after);
        QFETCH(bool, alone);
        // Built directly because withPages passes only the routes, and this test also needs the
        // "alone" property.
        ScreenFixture screen(
            backend_->baseUrl(), testQml("NavigationHost.qml"), QSize(480, 860),
            {{QStringLiteral("routes"), QStringList{"signIn"}}, {QStringLiteral("alone"), alone}});
        QVERIFY(screen.showing("signIn"));
        screen.click("appBarNavigation");
        if (after.isEmpty())
            QTRY_COMPARE(screen.currentPage()->objectName(), QStringLiteral("pageBelow"));
        else
            QTRY_VERIFY(screen.showing(after.toLatin1().constData()));
        // Depth 1 either way: the sign-in page was popped back to the page below, or replaced by
        // the home page.
        QCOMPARE(screen.depth(), 1);
    }

    void signUpLinkOpensTheSignUpPage() {
        const auto screen = signInScreen();
        screen->click("emailTab");
        QTRY_VERIFY(screen->item("signUpLink")->isVisible());
        screen->click("signUpLink");
        QTRY_VERIFY(screen->showing("signUp"));
        // Depth 3, page below plus sign-in plus sign-up: the sign-up page is pushed on top, not
        // put in place of the sign-in page.
        QCOMPARE(screen->depth(), 3);
    }

    // Seven states times three variants gives 21 rows, plus three layout rows, 24 in all. The tag,
    // for example "busy_dark", also names the grabbed image.
    void screenshots_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        const QSize window(480, 860);
        const struct {
            const char* name;
            Mode mode;
            const char* language;
        } variants[] = {{"light", Mode::Light, "en"},
                        {"dark", Mode::Dark, "en"},
                        {"arabic", Mode::Light, "ar"}};
        // addRow builds tags as state_variant, such as "reset_refused_arabic".
        for (const char* state :
             {"code", "email", "checks", "busy", "refused", "reset_dialog", "reset_refused"}) {
            for (const auto& variant : variants) {
                QTest::addRow("%s_%s", state, variant.name)
                    << QString::fromLatin1(state) << variant.mode
                    << QString::fromLatin1(variant.language) << window;
            }
        }
        // Too narrow for the remember-me row: the link goes under the box.
        QTest::newRow("narrow_light") << "email" << Mode::Light << "en" << QSize(340, 760);
        // Narrow and right-to-left: the link goes under the box, aligned to its right edge.
        QTest::newRow("narrow_arabic") << "email" << Mode::Light << "ar" << QSize(340, 760);
        // Wider than the card's 430 limit, to check centring and the cap.
        QTest::newRow("wide_dark") << "code" << Mode::Dark << "en" << QSize(1100, 760);
    }

    void screenshots() {
        QFETCH(QString, state);
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Both are process-wide; cleanup puts them back after the test.
        ThemeController::instance().setThemeMode(mode);
        AppLocalizations::instance().apply(language);
        // Made for every row, but only the busy row points the fixture at it, so its request stays
        // open for the shot.
        HeldBackend held;
        const bool busy = state == u"busy";
        const auto screen = ScreenFixture::withPages(busy ? held.baseUrl() : backend_->baseUrl(),
                                                     {QStringLiteral("signIn")}, size);

        if (state == u"email") {
            screen->click("emailTab");
        } else if (state == u"checks") {
            // Both values fail their checks, so both error lines appear in the shot.
            fillEmailTab(*screen, "user.zuvo.test", "abcde");
            screen->click("signInButton");
        } else if (state == u"busy") {
            fillEmailTab(*screen, ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword);
            screen->click("rememberMeBox");
            screen->click("signInButton");
            QVERIFY(screen->auth().isLoading());
        } else if (state == u"refused") {
            // An address other than the user's, so these three refused rows leave the user's
            // refused tries at the one that submitRefusedSignIn makes.
            fillEmailTab(*screen, QStringLiteral("someone@zuvo.test"),
                         QStringLiteral("not-the-password"));
            screen->click("signInButton");
            QTRY_VERIFY_WITH_TIMEOUT(!screen->text("errorText").isEmpty(), kRequestLimitMs);
        } else if (state.startsWith(u"reset")) {
            // reset_refused starts the dialog with an address lacking "@", so Send shows the
            // dialog's error without a request; reset_dialog starts empty and sends nothing.
            fillEmailTab(*screen, state == u"reset_refused" ? "user.zuvo.test" : "", QString());
            screen->click("forgotPasswordButton");
            QVERIFY(openedDialog(*screen));
            if (state == u"reset_refused")
                screen->click("resetSendButton");
        }
        screen->grab(QStringLiteral("sign_in_") + QTest::currentDataTag());
        // wide holds for 480 and 1100 and not for 340.
        checkLayout(*screen, language == u"ar", size.width() >= 400);
        if (busy) {
            // The request ends before the page goes.
            held.release(QStringLiteral("Held back."));
            QTRY_VERIFY_WITH_TIMEOUT(!screen->auth().isLoading(), kRequestLimitMs);
        }
    }

private:
    // The reference backend with the sign-in page pushed over the host's page below, so depth
    // starts at 2.
    std::unique_ptr<ScreenFixture> signInScreen() {
        return ScreenFixture::withPages(backend_->baseUrl(), {QStringLiteral("signIn")});
    }

    static QString fieldError(const ScreenFixture& screen, const char* field) {
        // The field's errorText property, "" when the field shows no error.
        return screen.item(field)->property("errorText").toString();
    }

    // Opens the e-mail tab and waits until its field is shown before typing. Both fields are
    // always typed, so callers pass an empty password when none is wanted.
    static void fillEmailTab(const ScreenFixture& screen, const QString& email,
                             const QString& password) {
        screen.click("emailTab");
        QTRY_VERIFY(screen.item("emailField")->isVisible());
        screen.type("emailField", email);
        screen.type("passwordField", password);
    }

    // A wrong code, or the user's e-mail with a wrong password: one of each in this test run,
    // far from the backend's limit of five failures.
    static void submitRefusedSignIn(const ScreenFixture& screen, const QString& tab) {
        if (tab == kCodeTab) {
            // A code the backend does not accept.
            screen.type("codeField", QStringLiteral("WRONG2345"));
            screen.click("codeSignInButton");
        } else {
            fillEmailTab(screen, ReferenceBackend::kUserEmail, QStringLiteral("wrong-password"));
            screen.click("signInButton");
        }
    }

    // The password-reset dialog once it is open, or null.
    static QObject* openedDialog(const ScreenFixture& screen) {
        QObject* dialog = screen.view->find(QStringLiteral("passwordResetDialog"));
        // The lookup is done once, and qWaitFor then waits up to its default 5 seconds for opened;
        // a dialog that is not yet created, or does not open in time, yields null.
        if (!dialog || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
            return nullptr;
        return dialog;
    }

    // The card is centred and at most 430 wide; the remember-me row puts the link beside the
    // box where it has room and under it where it has not, on the end side either way.
    static void checkLayout(const ScreenFixture& screen, bool rightToLeft, bool wide) {
        QQuickItem* card = screen.item("formCard");
        const qreal cardCentre = card->mapToScene(QPointF(card->width() / 2, 0)).x();
        // Rounded card centre against half the window width in integer pixels, for example 240 for
        // a width of 480.
        QCOMPARE(qRound(cardCentre), screen.window().width() / 2);
        QVERIFY(card->width() <= 430);

        QQuickItem* box = screen.item("rememberMeBox");
        QQuickItem* link = screen.item("forgotPasswordButton");
        // With the link hidden there is nothing to place against the box.
        if (!link->isVisible())
            return;
        const QRectF boxRect = box->mapRectToScene(box->boundingRect());
        const QRectF linkRect = link->mapRectToScene(link->boundingRect());
        // Under the box exactly when the window is narrow.
        QCOMPARE(linkRect.top() >= boxRect.bottom(), !wide);
        if (wide)
            QCOMPARE(linkRect.center().x() < boxRect.center().x(), rightToLeft);
        else
            QCOMPARE(qRound(rightToLeft ? linkRect.right() : linkRect.left()),
                     qRound(rightToLeft ? boxRect.right() : boxRect.left()));
    }

    std::unique_ptr<ReferenceBackend> backend_;
};

// QTEST_MAIN runs the private slots in declaration order, each _data slot before its test. The moc
// include that follows is needed because both Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(SignInPageTest)
#include "sign_in_page_test.moc"

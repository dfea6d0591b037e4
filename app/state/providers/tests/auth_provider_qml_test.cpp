// What QML sees of the signed-in state: the user's fields (never a token), and the requests
// started from QML with their outcome signals.
#include "testing/auth_state_fixture.h"
#include "testing/reference_backend.h"
#include "testing/ui_test_environment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo::test;

namespace {

// Bindings as a screen writes them.
const QByteArray kAccountView = R"(
import QtQml
import Zuvo.State

QtObject {
    required property AuthProvider auth
    readonly property bool signedIn: auth.isAuthenticated
    readonly property bool hasUser: auth.hasUser
    readonly property string name: auth.user.name
    readonly property string email: auth.user.email
    readonly property bool admin: auth.user.isAdmin
    readonly property string subscription: auth.user.subscription ?? "NA"
    readonly property string code: auth.user.code ?? "NA"
    readonly property var tokenSeen: auth.token
}
)";

} // namespace

class AuthProviderQmlTest : public QObject {
    Q_OBJECT

private slots:
    void bindingsFollowTheSignedInUser() {
        ReferenceBackend backend;
        AuthStateFixture installation(backend.baseUrl());
        AuthProvider& provider = *installation.provider;
        QQmlEngine engine;
        prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData(kAccountView, QUrl(QStringLiteral("qrc:/account_view.qml")));
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{"auth", QVariant::fromValue(&provider)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QVERIFY(!view->property("signedIn").toBool());
        QVERIFY(!view->property("hasUser").toBool());

        QCOMPARE(awaitTask(provider.signin(ReferenceBackend::kAdminEmail,
                                           ReferenceBackend::kAdminPassword, true)),
                 std::nullopt);
        QVERIFY(view->property("signedIn").toBool());
        QVERIFY(view->property("hasUser").toBool());
        QCOMPARE(view->property("name").toString(), QStringLiteral("Administrator"));
        QCOMPARE(view->property("email").toString(), ReferenceBackend::kAdminEmail);
        QVERIFY(view->property("admin").toBool());
        QCOMPARE(view->property("subscription").toString(), QStringLiteral("active"));
        QCOMPARE(view->property("code").toString(), QStringLiteral("NA"));
        QVERIFY(!view->property("tokenSeen").isValid());

        awaitTask(provider.signout());
        QVERIFY(!view->property("signedIn").toBool());
        QCOMPARE(view->property("name").toString(), QString());
    }

    void requestsStartedFromQml() {
        ReferenceBackend backend;
        AuthStateFixture installation(backend.baseUrl());
        AuthProvider& provider = *installation.provider;
        QSignalSpy codeOutcomes(&provider, &AuthProvider::loginByCodeFinished);
        QSignalSpy signinOutcomes(&provider, &AuthProvider::signinFinished);

        QVERIFY(provider.startLoginByCode(QStringLiteral("WRONG123")));
        QVERIFY(provider.isLoading());
        QVERIFY(!provider.startSignin(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword,
                                      false));
        QTRY_COMPARE_WITH_TIMEOUT(codeOutcomes.size(), 1, 60000);
        QCOMPARE(codeOutcomes.first().first().toString(),
                 QStringLiteral("The access code is incorrect or expired."));

        QVERIFY(provider.startLoginByCode(ReferenceBackend::kAccessCode));
        QTRY_COMPARE_WITH_TIMEOUT(codeOutcomes.size(), 2, 60000);
        QCOMPARE(codeOutcomes.last().first().toString(), QString());
        QVERIFY(provider.isAuthenticated());
        QVERIFY(signinOutcomes.isEmpty());
    }
};

QTEST_MAIN(AuthProviderQmlTest)
#include "auth_provider_qml_test.moc"

// What QML sees of the signed-in state: the user's fields, never a token.
#include "testing/auth_state_fixture.h"
#include "testing/reference_backend.h"
#include "testing/ui_test_environment.h"

#include <QQmlComponent>
#include <QQmlEngine>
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

// Binds a QML object to a real AuthProvider signed in against the reference backend, then checks
// each binding before sign-in, after it and after sign-out.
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

        // signin returns nullopt on success; the view's bound properties update without the view
        // being rebuilt.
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
        // AuthProvider gives QML no token property, so the binding is undefined and reads back as
        // an invalid variant.
        QVERIFY(!view->property("tokenSeen").isValid());

        awaitTask(provider.signout());
        QVERIFY(!view->property("signedIn").toBool());
        // After sign-out the user is empty, so name binds to an empty string and does not fail.
        QCOMPARE(view->property("name").toString(), QString());
    }
};

// Uses QTEST_MAIN, which creates a full application object, because QML components are created
// here.
QTEST_MAIN(AuthProviderQmlTest)
#include "auth_provider_qml_test.moc"

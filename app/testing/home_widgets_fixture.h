#pragma once

#include "client/device_identity_channel.h"
#include "l10n/app_localizations.h"
#include "providers/shared_state.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "services/secure_storage.h"
#include "testing/offscreen_render.h"
#include "testing/test_http_server.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"
#include "testing/view_variants.h"
#include "testing/vpn_fixture.h"
#include "theme/theme_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace zuvo::test {

#ifdef ZUVO_HOME_WIDGETS_QML_DIR
// A host page of the test's own folder.
inline QUrl testPage(const char* fileName) {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_HOME_WIDGETS_QML_DIR "/") +
                               QString::fromLatin1(fileName));
}
#endif

// A page every view test may open, such as the stand-in subscription page.
inline QUrl testingPage(const char* fileName) {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_TESTING_QML_DIR "/") +
                               QString::fromLatin1(fileName));
}

// One free server, Frankfurt on 127.0.0.1, as /api/vpn/servers lists it.
inline QByteArray frankfurtServers(const QString& flag = QStringLiteral("🇩🇪")) {
    return QStringLiteral(R"([{"id":7,"name":"Frankfurt","host":"127.0.0.1","port":443,)"
                          R"("type":"tcp","security":"reality","flag":"%1",)"
                          R"("server_Payment_type":"free","available":true}])")
        .arg(flag)
        .toUtf8();
}

// The connection holder over the real engine service with the stand-ins, with this machine's
// device identity and a backend that lists Frankfurt.
inline std::unique_ptr<VpnFixture> connectionWorld() {
    auto fixture = std::make_unique<VpnFixture>();
    zuvo::client::registerDeviceIdentityChannel(fixture->registry());
    fixture->backend.server.always("GET", "/api/vpn/servers",
                                   ScriptedResponse::json(200, frankfurtServers()));
    return fixture;
}

// The backend that the deployment setting names, and the clients the views are handed for
// it (the power button asks its access checks there). Create it before anything reads the
// settings, and keep it for the whole test program: the settings are read once.
class SettingsBackend {
public:
    SettingsBackend() {
        qputenv("ZUVO_VPN_BACKEND_URL", server.baseUrl().toString().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        // The session store keeps its tokens here, not in a keyring.
        SecureStorage::setShared(std::make_shared<InMemorySecureStorage>());
        clients = BackendAccess::create();
    }

    // The checks since the last forgetRequests() of the server; each test starts from none.
    qsizetype accessChecks() const { return server.count("POST", "/api/device/access-status"); }

    TestHttpServer server;
    BackendAccess clients;
};

// A QML engine whose views see the given holders as SharedState, as the product's start-up
// code attaches its own.
class ViewEngine {
public:
    explicit ViewEngine(SharedState::Holders holders) : state_(holders) {
        prepareEngine(engine);
        SharedState::attach(engine, state_);
    }

    // A colour of the connection views' palette: M3Tokens.toneColor(tone) in the theme shown.
    QColor toneColor(int tone, bool content = false) {
        QQmlComponent probe(&engine);
        const QByteArray function = content ? "toneContentColor" : "toneColor";
        probe.setData("import QtQuick\nimport QtQuick.Controls.Material\nimport Zuvo.State\nimport "
                      "Zuvo.Controls\n"
                      "QtObject { property color value: M3Tokens." +
                          function + "(" + QByteArray::number(tone) +
                          ", ThemeController.themeMode === ThemeController.Dark ? Material.Dark"
                          " : Material.Light) }",
                      QUrl());
        std::unique_ptr<QObject> object(probe.create());
        if (!object)
            throw std::runtime_error(probe.errorString().toStdString());
        return object->property("value").value<QColor>();
    }

private:
    SharedState state_; // outlives the engine
public:
    QQmlEngine engine;
};

// The first item the window shows (the view, its popups and the window's snack bars) with
// that objectName. A missing item is a broken test, not a failed check: it ends the run.
inline QQuickItem* itemIn(const OffscreenView& view, const char* objectName) {
    QQuickItem* item = findItem(view.window(), QString::fromLatin1(objectName));
    if (item == nullptr)
        throw std::runtime_error(std::string("no item named ") + objectName);
    return item;
}

// The message the window's snack bar shows now, "" when none is open.
inline QString shownMessage(const OffscreenView& view) {
    QObject* host = view.window().property("snackBars").value<QObject*>();
    if (host == nullptr || !host->property("busy").toBool())
        return {};
    return host->property("shownText").toString();
}

} // namespace zuvo::test

/*
 * Builds the servers screen's start properties from the provider. When that screen closes, it
 * reads the result map and hands a changed choice, with the signed-in user, to
 * VpnProvider::updateServer in a guarded coroutine.
 */
#include "server_selector_controller.h"

#include "model/user.h"
#include "model/vpn_server.h"
#include "providers/server_view.h"
#include "providers/vpn_provider.h"
#include "signed_in_user.h"
#include "utils/guarded_start.h"

#include <QJSValue>

namespace {

// QML may pass a JavaScript object wrapped as a QJSValue; it is turned into a variant map first,
// and any other variant goes through toMap.
QVariantMap mapOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// Only a real true counts: a screen that sends something else has not said yes.
bool isTrue(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

} // namespace

ServerSelectorController::ServerSelectorController(QObject* parent) : VpnViewController(parent) {}

QVariantMap ServerSelectorController::serversScreenProperties() const {
    const VpnProvider* provider = vpn();
    return {
        {QStringLiteral("selectedServer"),
         QVariant::fromValue(provider ? provider->selectedServerView() : ServerView())},
        {QStringLiteral("vpnRunning"), provider && provider->state() == VpnViewState::connected},
    };
}

void ServerSelectorController::applyResult(const QVariant& result) {
    startGuarded(applyResultAsync(result));
}

// result is taken by value so it still exists across the co_await.
QCoro::Task<> ServerSelectorController::applyResultAsync(QVariant result) {
    const QVariantMap answer = mapOf(result);
    const QPointer<VpnProvider> provider = vpn();
    if (!provider || !isTrue(answer.value(QStringLiteral("serverChanged"))))
        co_return;
    const QVariant chosen = answer.value(QStringLiteral("selectedServer"));
    // Only a ServerView-typed value goes on; a plain map or null ends here.
    if (chosen.metaType() != QMetaType::fromType<ServerView>())
        co_return;
    // A view without a server record ends here too.
    const std::optional<VpnServer> server = chosen.value<ServerView>().record();
    if (!server)
        co_return;
    const bool running = isTrue(answer.value(QStringLiteral("vpnRunning")));
    const std::optional<User> user = signedInUser(user_);
    try {
        co_await provider->updateServer(user, *server, running);
    } catch (...) {
        // A failed stop ends in the provider's state, which the views show.
    }
}

#include "server_selector_controller.h"

#include "model/user.h"
#include "model/vpn_server.h"
#include "providers/vpn_provider.h"
#include "signed_in_user.h"
#include "ui/variant_json.h"

#include <QJSValue>

namespace {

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
    return {
        {QStringLiteral("selectedServer"), vpn_ ? vpn_->selectedServerMap() : QVariantMap()},
        {QStringLiteral("vpnRunning"), vpn_ && vpn_->state() == VpnViewState::connected},
    };
}

void ServerSelectorController::applyResult(const QVariant& result) {
    resultApplied(result);
}

QCoro::Task<> ServerSelectorController::resultApplied(QVariant result) {
    const QVariantMap answer = mapOf(result);
    if (!vpn_ || !isTrue(answer.value(QStringLiteral("serverChanged"))))
        co_return;
    const std::optional<VpnServer> server =
        variant_json::toRecord<VpnServer>(answer.value(QStringLiteral("selectedServer")));
    if (!server)
        co_return;
    const bool running = isTrue(answer.value(QStringLiteral("vpnRunning")));
    const QPointer<VpnProvider> vpn = vpn_;
    const std::optional<User> user = signedInUser(user_);
    try {
        co_await vpn->updateServer(user, *server, running);
    } catch (...) {
        // A failed stop ends in the provider's state, which the views show.
    }
}

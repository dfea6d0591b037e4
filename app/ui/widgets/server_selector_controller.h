#pragma once

#include "vpn_view_controller.h"

#include <QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The server selector of the home shell: what it hands the servers screen when it opens it,
// and what it does with the choice that screen hands back.
//
// The servers screen emits closedWithResult(result) when, and only when, the user leaves it
// through its back button; result is {"selectedServer": serverView, "vpnRunning": bool,
// "serverChanged": bool}.
class ServerSelectorController : public VpnViewController {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ServerSelectorController(QObject* parent = nullptr);

    // The servers screen's initial properties: "selectedServer" (the provider's selection, a
    // serverView; invalid when none) and "vpnRunning" (the state is connected).
    Q_INVOKABLE QVariantMap serversScreenProperties() const;
    // Hands a changed choice to the provider; any other result changes nothing.
    Q_INVOKABLE void applyResult(const QVariant& result);
    QCoro::Task<> applyResultAsync(QVariant result);
};

#pragma once

#include "providers/vpn_provider.h"
#include "vpn_view_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The blocking overlay of the home shell: whether it covers the body (the connection is busy)
// and what it says then, in the UI language.
class BlockingOverlayController : public VpnViewController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // While not active, what it said last, so that it fades out as it was.
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit BlockingOverlayController(QObject* parent = nullptr);

    bool active() const;
    QString message() const;

signals:
    void changed();

private:
    void followProvider();
    void onStateChanged();

    QMetaObject::Connection vpnChanges_;
    std::optional<VpnViewState> lastBusyState_;
};

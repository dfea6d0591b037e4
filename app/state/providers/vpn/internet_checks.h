#pragma once

#include "providers/vpn/vpn_timing.h"
#include "services/network_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// Whether the machine is online before a connect, and whether a finished tunnel carries
// traffic: the connectivity state with a DNS look-up, and the two tunnel probes. None of
// them fails; every failure answers false.
class InternetChecks {
public:
    struct Settings {
        std::shared_ptr<QNetworkAccessManager> http; // the process's HTTP client; required
        QUrl traceUrl;                               // tunnel probe A; the setting when empty
        QUrl ipUrl;                                  // tunnel probe B; the setting when empty
        QString probeHost; // resolved to tell whether the machine is online; the setting
    };

    InternetChecks(Settings settings, VpnTiming timing);

    // The connectivity state is not "none" and the probe host resolves.
    QCoro::Task<bool> hasRealInternet() const;
    // One verification: either probe succeeds.
    QCoro::Task<bool> checkVpnInternet() const;
    // The verification after a connect: a few attempts, each after a pause.
    QCoro::Task<bool> waitForVpnInternet() const;

    const std::shared_ptr<const NetworkService>& network() const { return network_; }

private:
    std::shared_ptr<QNetworkAccessManager> http_;
    QUrl traceUrl_;
    QUrl ipUrl_;
    VpnTiming timing_;
    std::shared_ptr<const NetworkService> network_;
};

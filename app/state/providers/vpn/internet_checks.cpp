/*
 * Holds the HTTP client, the two probe URLs, the timing and a shared NetworkService, and runs the
 * online check and the tunnel probes as coroutines. Empty settings fall back to AppSettings at
 * construction. waitForVpnInternet repeats checkVpnInternet up to the configured count.
 */
#include "providers/vpn/internet_checks.h"

#include "providers/vpn/vpn_log.h"
#include "services/app_settings.h"
#include "services/tunnel_probe.h"

#include <QCoroTimer>
#include <stdexcept>

InternetChecks::InternetChecks(Settings settings, VpnTiming timing)
    : http_(std::move(settings.http)),
      traceUrl_(settings.traceUrl.isEmpty() ? QUrl(AppSettings::instance().traceUrl)
                                            : std::move(settings.traceUrl)),
      ipUrl_(settings.ipUrl.isEmpty() ? QUrl(AppSettings::instance().ipUrl)
                                      : std::move(settings.ipUrl)),
      timing_(timing),
      network_(std::make_shared<const NetworkService>(
          settings.probeHost.isEmpty() ? AppSettings::instance().probeHost : settings.probeHost,
          timing.dnsLimit)) {
    // A missing HTTP client fails construction at once rather than at the first probe.
    if (!http_)
        throw std::invalid_argument("The internet checks need the process's HTTP client");
}

QCoro::Task<bool> InternetChecks::hasRealInternet() const {
    // The copied shared pointer keeps the service alive across the await.
    const std::shared_ptr<const NetworkService> network = network_;
    auto check = network->hasInternetConnection();
    co_return co_await check;
}

QCoro::Task<bool> InternetChecks::checkVpnInternet() const {
    TunnelProbe::Limits limits;
    limits.open = timing_.probeOpenLimit;
    limits.response = timing_.probeResponseLimit;
    limits.body = timing_.probeBodyLimit;
    // A fresh probe for each verification, built from the configured open, response and body
    // limits.
    const TunnelProbe probe(http_, traceUrl_, ipUrl_, limits);
    auto check = probe.checkVpnInternet();
    co_return co_await check;
}

QCoro::Task<bool> InternetChecks::waitForVpnInternet() const {
    // Copies: the owner may go while this waits.
    const InternetChecks checks = *this;
    for (int attempt = 1; attempt <= checks.timing_.tunnelChecks; ++attempt) {
        // The pause comes before every attempt, the first included; a tunnelChecks of zero or less
        // answers false without probing.
        co_await QCoro::sleepFor(checks.timing_.tunnelCheckPause);
        auto check = checks.checkVpnInternet();
        const bool ok = co_await check;
        vpn_log::debug("VPN internet check attempt " + QString::number(attempt) + ": " +
                       (ok ? QStringLiteral("true") : QStringLiteral("false")));
        if (ok)
            co_return true;
    }
    co_return false;
}

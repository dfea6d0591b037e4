#pragma once

#include <QByteArray>
#include <QString>

// Deployment settings of the UI module, read once. Defaults are fixed at build time (CMake
// cache values); ZUVO_VPN_BACKEND_URL, ZUVO_VPN_PROBE_HOST, ZUVO_VPN_TRACE_URL,
// ZUVO_VPN_IP_URL and ZUVO_VPN_SUPPORT_URL override them at run time so the demo and the
// end-to-end tests can point the module at 127.0.0.1. The scrambler key has no override:
// values scrambled with one key are unreadable with another.
struct AppSettings {
    QString backendBaseUrl; // scheme and host, no trailing slash
    QString probeHost;
    QString traceUrl;
    QString ipUrl;
    QByteArray scramblerKey; // 37 printable ASCII bytes
    QString supportUrl;

    static const AppSettings& instance();

    // The build defaults with the environment's overrides applied.
    static AppSettings fromEnvironment();
};

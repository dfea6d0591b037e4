/*
 * Maps QNetworkInformation's reachability and transport medium to a one-word list of connection
 * kinds and emits it on each change. The singleton loads the platform back end once, at
 * construction. If no back end loads, no signal is connected, and results() gives nullopt because
 * no QNetworkInformation instance exists.
 */
#include "services/connectivity_state.h"

#include <QNetworkInformation>

namespace {

// Unknown, and any medium not listed here, falls through to "other".
QString kindOf(QNetworkInformation::TransportMedium medium) {
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::WiFi:
        return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Cellular:
        return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QStringLiteral("bluetooth");
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return QStringLiteral("other");
}

// Disconnected takes precedence over the medium, so a lost connection reads as ["none"] whatever
// the last medium was.
QStringList resultsOf(const QNetworkInformation& information) {
    if (information.reachability() == QNetworkInformation::Reachability::Disconnected)
        return {QStringLiteral("none")};
    return {kindOf(information.transportMedium())};
}

} // namespace

ConnectivityState& ConnectivityState::instance() {
    static ConnectivityState state;
    return state;
}

ConnectivityState::ConnectivityState() {
    if (!QNetworkInformation::loadDefaultBackend())
        return;
    const QNetworkInformation* information = QNetworkInformation::instance();
    // Both change signals share one handler that rereads the whole state, so a listener gets
    // reachability and medium judged together.
    const auto notify = [this, information] {
        emit changed(resultsOf(*information));
    };
    connect(information, &QNetworkInformation::reachabilityChanged, this, notify);
    connect(information, &QNetworkInformation::transportMediumChanged, this, notify);
}

std::optional<QStringList> ConnectivityState::results() const {
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (!information)
        return std::nullopt;
    return resultsOf(*information);
}

bool ConnectivityState::reportsOffline() const {
    const auto current = results();
    return current && current->contains(QStringLiteral("none"));
}

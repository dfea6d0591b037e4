/*
 * Runs a user's connect as a fixed chain of checks and reduces every result to a ConnectOutcome
 * rather than an exception. The cheap local checks (holder present, server chosen, not busy) come
 * first, then the online probe, then the backend access check, then the holder's startVpn, whose
 * state gives the final sentence. Because the VpnProvider may be destroyed during any suspension,
 * the QPointer is checked again after each co_await. Thrown failures are logged and become a
 * sentence, preferring the holder's own error text over the mapped exception.
 */
#include "providers/connect_with_checks.h"

#include "providers/vpn/busy_state_text.h"
#include "providers/vpn/friendly_service_error.h"
#include "providers/vpn_provider.h"
#include "services/api_error_mapper.h"
#include "services/api_service.h"
#include "services/server_access_check.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <exception>
#include <stdexcept>

namespace {

// A plain failure: not connected and no subscription offer.
ConnectOutcome say(QString message) {
    return ConnectOutcome{false, false, std::move(message)};
}

// Another server would not help: the holder's sentence says what would.
bool serviceFailed(const VpnProvider& vpn) {
    // Trimmed first, so surrounding whitespace does not hide a recognised sentence.
    return isServiceFailureSentence(vpn.errorText().trimmed());
}

} // namespace

ConnectWithChecks::ConnectWithChecks(std::shared_ptr<ApiService> api,
                                     DeviceIdentityService identity)
    : api_(std::move(api)), identity_(identity) {}

QString ConnectWithChecks::serverProblemText(const std::optional<VpnServer>& server) {
    // A whitespace-only name counts as none: "  " gives the generic sentence instead of quoting an
    // empty name.
    const QString name = server ? server->name.trimmed() : QString();
    if (name.isEmpty()) {
        return QStringLiteral("There was a problem connecting to the selected server. Please try "
                              "another server.");
    }
    return QStringLiteral("There was a problem connecting to \"%1\". Please try another server.")
        .arg(name);
}

QCoro::Task<ConnectOutcome> ConnectWithChecks::run(QPointer<VpnProvider> vpn,
                                                   std::optional<User> user,
                                                   std::optional<VpnServer> server) const {
    // Copies: the caller may go while this runs.
    const std::shared_ptr<ApiService> api = api_;
    const DeviceIdentityService identity = identity_;
    if (!vpn)
        co_return say(qtTrId("vpn.error.start_failed"));
    if (!server)
        co_return say(qtTrId("vpn.error.select_server_first"));
    // A connection already changing state answers with that state's tap label and starts nothing.
    if (const std::optional<BusyStateText> busy = busyStateText(vpn->state()))
        co_return say(busy->tapLabel);

    const bool online = co_await vpn->ensureInternetAvailableBeforeStart();
    if (!vpn)
        co_return say(qtTrId("vpn.error.start_failed"));
    if (!online)
        co_return say(qtTrId("vpn.error.no_internet"));

    std::exception_ptr failure;
    try {
        if (!api)
            throw std::logic_error("the access check has no backend client");
        const ServerAccess access = co_await ServerAccessCheck::ask(api, identity, server->id);
        // A refusal carries the backend's message when it has one, and planRequired lets the view
        // offer the subscription screen.
        if (!access.canStart) {
            const QString message = access.messageOr(qtTrId("vpn.error.cannot_start_now"));
            co_return ConnectOutcome{false, access.opensSubscription(), message};
        }
        if (!vpn)
            co_return say(qtTrId("vpn.error.start_failed"));
        co_await vpn->startVpn(user, *server);
        if (!vpn)
            co_return say(qtTrId("vpn.error.start_failed"));
        // Success carries an empty message, as ConnectOutcome requires.
        if (vpn->isConnected())
            co_return ConnectOutcome{true, false, {}};
        const QString error = vpn->errorText().trimmed();
        AppLogger::log(
            QStringLiteral(
                "Selected server connection failed. serverId=%1, serverName=%2, xrayError=%3")
                .arg(server->id)
                .arg(server->name, error.isEmpty() ? QStringLiteral("none") : error));
        // The holder gave no reason: the generic start-failed sentence.
        if (error.isEmpty())
            co_return say(qtTrId("vpn.error.start_failed"));
        // A service-wide failure keeps the holder's sentence, since another server would not help;
        // any other reason names the server and suggests another.
        co_return say(serviceFailed(*vpn) ? error : serverProblemText(server));
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::log(QStringLiteral("ConnectWithChecks.run failed: ") + exceptionText(failure) +
                   QLatin1Char('\n') + traceAt());
    // A reason the holder has recorded wins over the mapped exception, chosen by the same rule as
    // a non-throwing failure.
    if (vpn && !vpn->errorText().trimmed().isEmpty())
        co_return say(serviceFailed(*vpn) ? vpn->errorText() : serverProblemText(server));
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    // The mapped user sentence fills the translated template's placeholder.
    co_return say(qtTrId("vpn.error.start_failed_reason").arg(mapped.message()));
}

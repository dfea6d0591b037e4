/*
 * Runs the servers screen. It loads servers and the user through the shared state's providers,
 * keeps the picked server apart from the one the screen opened with, and toggles the VPN through
 * ConnectWithChecks or the provider's stop. Coroutines start through startGuarded and re-check a
 * QPointer to the screen after their awaits, because the screen can be destroyed meanwhile. After
 * a connect, a timer drives runUsageCycle. Each cycle polls traffic, then asks the backend whether
 * the tunnel's server may stay up, and stops it with a message or a subscription request when
 * refused. Most view properties share screenChanged.
 */
#include "servers_screen_controller.h"

#include "exceptions/app_exception.h"
#include "model/json_fields.h"
#include "providers/api_provider.h"
#include "providers/auth_provider.h"
#include "providers/connect_with_checks.h"
#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/user_view.h"
#include "providers/vpn_provider.h"
#include "services/api_error_mapper.h"
#include "services/api_service.h"
#include "services/server_access_check.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/guarded_start.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Every failure path logs under one prefix with the operation name, the exception's text and
// traceAt's output.
void logFailure(const QString& operation, std::exception_ptr failure) {
    AppLogger::log(QStringLiteral("AnimatedHomeScreen.") + operation + QStringLiteral(" failed: ") +
                   exceptionText(failure) + QLatin1Char('\n') + traceAt());
}

// Two empty optionals match, and an empty one never matches a filled one. Filled ones match on id
// alone, so servers whose other fields differ still count as the same.
bool sameServer(const std::optional<VpnServer>& a, const std::optional<VpnServer>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->id == b->id;
}

} // namespace

ServersScreenController::ServersScreenController(QObject* parent) : QObject(parent) {
    // The interval only sets the period: the timer is started only after a successful connect and
    // stopped by stopVpn.
    usageTimer_.setInterval(kUsageInterval);
    // Each tick starts a new cycle; runUsageCycle's own busy flag drops ticks that arrive while
    // the previous cycle still awaits.
    QObject::connect(&usageTimer_, &QTimer::timeout, this,
                     [this] { startGuarded(runUsageCycle()); });
}

ServersScreenController::~ServersScreenController() = default;

void ServersScreenController::setState(SharedState* state) {
    if (state_ == state)
        return;
    // The old provider's connection is dropped first so a replaced state no longer refreshes this
    // screen.
    QObject::disconnect(vpnChanged_);
    state_ = state;
    if (VpnProvider* provider = vpn()) {
        // The provider's state decides busy.
        vpnChanged_ = QObject::connect(provider, &VpnProvider::stateChanged, this,
                                       &ServersScreenController::screenChanged);
    }
    emit stateChanged();
    // screenChanged too, because busy and the running checks read the state's provider.
    emit screenChanged();
}

VpnProvider* ServersScreenController::vpn() const {
    return state_ ? state_->vpnProvider() : nullptr;
}

void ServersScreenController::setInputServer(const ServerView& server) {
    const std::optional<VpnServer>& given = server.record();
    inputServer_ = server;
    // The first input fixes openedWith_, the baseline serverChanged compares against. Later inputs
    // only move the selection, and an empty later input keeps the current one.
    if (!inputSeen_) {
        inputSeen_ = true;
        openedWith_ = given;
        selected_ = given;
    } else if (given && !sameServer(given, selected_)) {
        selected_ = given;
    }
    emit inputChanged();
    emit screenChanged();
}

void ServersScreenController::setInputRunning(bool running) {
    // Only a changed input replaces the screen's own view of the connection.
    if (runningSeen_ && inputRunning_ == running)
        return;
    // For example, inputs false then false: the first applies and the second returns early. A
    // later true overwrites even a vpnRunning_ the screen set itself.
    runningSeen_ = true;
    inputRunning_ = running;
    vpnRunning_ = running;
    emit inputChanged();
    emit screenChanged();
}

bool ServersScreenController::serverChanged() const {
    return !sameServer(selected_, openedWith_);
}

QVariant ServersScreenController::userValue() const {
    return user_ ? QVariant::fromValue(UserView(*user_)) : QVariant();
}

QVariant ServersScreenController::trafficLimitValue() const {
    return trafficLimit_ ? QVariant(*trafficLimit_) : QVariant();
}

bool ServersScreenController::busy() const {
    // toggling_ covers a toggle started here; the provider's flag covers connection changes
    // started anywhere.
    if (toggling_)
        return true;
    return vpn() && vpn()->isChangingConnection();
}

void ServersScreenController::setUsageInterval(int milliseconds) {
    // Zero or negative periods are ignored and keep the previous one; the same value is skipped so
    // no needless change signal fires.
    if (milliseconds <= 0 || milliseconds == usageTimer_.interval())
        return;
    usageTimer_.setInterval(milliseconds);
    emit usageIntervalChanged();
}

void ServersScreenController::start() {
    // Only the first call loads; reload() is the way to load again.
    if (loadedOnce_)
        return;
    loadedOnce_ = true;
    reload();
}

void ServersScreenController::reload() {
    startGuarded(reloadAsync());
}

void ServersScreenController::select(int row) {
    // A pick is refused during a connect or disconnect, and out-of-range rows never reach at().
    if (busy() || row < 0 || row >= servers_.count())
        return;
    selected_ = servers_.servers().at(row);
    emit screenChanged();
}

void ServersScreenController::toggle() {
    startGuarded(toggleAsync());
}

ServerView ServersScreenController::serverAt(int row) const {
    // An out-of-range row yields an empty ServerView rather than failing.
    if (row < 0 || row >= servers_.count())
        return {};
    return ServerView(servers_.servers().at(row));
}

QVariantMap ServersScreenController::result() const {
    return {
        {QStringLiteral("selectedServer"),
         selected_ ? QVariant::fromValue(ServerView(*selected_)) : QVariant()},
        {QStringLiteral("vpnRunning"), vpnRunning_},
        {QStringLiteral("serverChanged"), serverChanged()},
    };
}

std::optional<qint64> ServersScreenController::usageFigure(const JsonMap& answer, const char* key,
                                                           const char* fallbackKey) {
    if (!answer.is_object())
        return std::nullopt;
    const JsonMap* value = json_fields::member(answer, key);
    if (value == nullptr)
        value = json_fields::member(answer, fallbackKey);
    if (value == nullptr)
        return std::nullopt;
    if (const std::optional<qint64> whole = json_fields::integerValue(*value))
        return whole;
    if (value->is_number()) {
        const double number = value->get<double>();
        // Past qint64 (or not a number) the figure is meaningless; read it as no traffic.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return 0;
        return static_cast<qint64>(std::trunc(number));
    }
    // Anything else is parsed from its text form; unparseable text counts as 0, not as absent.
    bool ok = false;
    const qint64 parsed = json_fields::textForm(*value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QCoro::Task<> ServersScreenController::reloadAsync() {
    // Checked after each await, so a screen destroyed while a request is pending ends the
    // coroutine before its members are touched.
    const QPointer<ServersScreenController> self(this);
    loading_ = true;
    emit screenChanged();
    std::exception_ptr failure;
    try {
        const QPointer<VpnProvider> provider = vpn();
        // Thrown so a missing provider takes the same log-and-message path as a failed request.
        if (!provider)
            throw std::runtime_error("the connection holder is missing");
        auto load = provider->getServers();
        QList<VpnServer> list = co_await load;
        if (!self)
            co_return;
        std::optional<User> user;
        const QPointer<AuthProvider> auth = state_ ? state_->authProvider() : nullptr;
        const QPointer<ApiProvider> api = state_ ? state_->apiProvider() : nullptr;
        // A signed-in user is fetched from the backend, falling back to the auth provider's user
        // when there is no API or the fetch gives none. When signed out, the provider's user is
        // taken as is.
        if (auth && auth->isAuthenticated()) {
            if (api) {
                auto fetch = api->fetchUser();
                user = co_await fetch;
                if (!self)
                    co_return;
            }
            if (!user && auth)
                user = auth->user();
        } else if (auth) {
            user = auth->user();
        }
        // List and user are stored only after both loads succeed, so a failure leaves the previous
        // ones shown.
        servers_.setServers(std::move(list));
        user_ = std::move(user);
        // An existing selection is kept across reloads, even one no longer listed; only an empty
        // selection takes the first server.
        if (!selected_ && servers_.count() > 0)
            selected_ = servers_.servers().first();
        loading_ = false;
        loadError_.clear();
        // An empty list is not an exception, so the API's last error text, when there is one,
        // becomes loadError and a message.
        if (servers_.count() == 0 && api && !api->errorMessageText().isEmpty()) {
            loadError_ = api->errorMessageText();
            showMessage(loadError_);
        }
        emit screenChanged();
        // Traffic is fetched once after a load with a known user; the timer takes over only after
        // a connect.
        if (user_)
            co_await pollUsage();
        co_return;
    } catch (...) {
        // co_await may not appear inside a handler, so the exception is kept and mapped after the
        // try block, which the success path leaves by returning.
        failure = std::current_exception();
    }
    logFailure(QStringLiteral("_loadData"), failure);
    if (!self)
        co_return;
    const QString message = co_await mappedMessage(failure);
    if (!self)
        co_return;
    loading_ = false;
    // A generic text stands in when the mapper yields an empty message.
    loadError_ = message.isEmpty() ? qtTrId("servers.error.load_failed") : message;
    emit screenChanged();
    showMessage(loadError_);
}

QCoro::Task<> ServersScreenController::pollUsage() {
    const QPointer<ApiProvider> api = state_ ? state_->apiProvider() : nullptr;
    // Without a user or an API there is no fetch, and the previous figures stay.
    if (!user_ || !api)
        co_return;
    const QPointer<ServersScreenController> self(this);
    try {
        auto fetch = api->fetchUsage();
        const std::optional<JsonMap> answer = co_await fetch;
        if (!self || !answer)
            co_return;
        // Used defaults to 0 when both keys are absent, while the limit stays none, which the view
        // shows as null.
        trafficUsed_ = usageFigure(*answer, "traffic_used", "usage").value_or(0);
        trafficLimit_ = usageFigure(*answer, "traffic_limit", "limit");
        emit screenChanged();
    } catch (...) {
        logFailure(QStringLiteral("_pollUsage"), std::current_exception());
    }
}

QCoro::Task<> ServersScreenController::toggleAsync() {
    // A second press while a toggle runs is ignored.
    if (toggling_)
        co_return;
    if (!selected_) {
        showMessage(qtTrId("vpn.error.select_server_first"));
        co_return;
    }
    const QPointer<ServersScreenController> self(this);
    setToggling(true);
    // Either the provider or the screen's own flag reporting running leads to a stop, so an
    // opener's running input of true stops even when the provider is not connected.
    if (providerRunning() || vpnRunning_)
        co_await stopVpn();
    else
        co_await startVpn();
    // Skipped when the screen was destroyed during the await.
    if (self)
        setToggling(false);
}

QCoro::Task<> ServersScreenController::startVpn() {
    const QPointer<ServersScreenController> self(this);
    const QPointer<VpnProvider> provider = vpn();
    const ConnectWithChecks userConnect(state_ ? state_->backend().api : nullptr, identity_);
    // The server and user of the moment of the press, whatever is picked meanwhile.
    const ConnectOutcome outcome = co_await userConnect.run(provider, user_, selected_);
    if (!self)
        co_return;
    // A refusal a plan lifts goes to the subscription screen instead of the snack bar.
    if (outcome.planRequired) {
        openSubscription(outcome.message);
        co_return;
    }
    if (provider) {
        // The running flag is read back from the provider whatever the outcome.
        vpnRunning_ = provider->isConnected();
        emit screenChanged();
    }
    if (!outcome.connected) {
        showMessage(outcome.message);
        co_return;
    }
    // Only a successful connect reloads device usage and starts the usage cycle.
    if (DeviceUsageProvider* usage = state_ ? state_->deviceUsageProvider() : nullptr)
        startGuarded(usage->loadUsage());
    usageTimer_.start();
}

QCoro::Task<> ServersScreenController::stopVpn() {
    const QPointer<ServersScreenController> self(this);
    const QPointer<VpnProvider> vpn = this->vpn();
    try {
        if (vpn)
            co_await vpn->stopVpn();
        if (!self)
            co_return;
        // Only after the stop returns are the cycle ended and the screen marked stopped; a
        // throwing stop leaves both as they were.
        usageTimer_.stop();
        vpnRunning_ = false;
        emit screenChanged();
    } catch (...) {
        logFailure(QStringLiteral("_stopVpn"), std::current_exception());
        if (!self)
            co_return;
        // The provider's own error text is preferred, else a generic one.
        const QString error = vpn ? vpn->errorText() : QString();
        showMessage(error.trimmed().isEmpty() ? qtTrId("servers.error.stop_failed") : error);
    }
}

QCoro::Task<> ServersScreenController::runUsageCycle() {
    // One cycle at a time: a tick during a running cycle is dropped, not queued.
    if (usageCycleBusy_)
        co_return;
    const QPointer<ServersScreenController> self(this);
    usageCycleBusy_ = true;
    co_await pollUsage();
    if (!self)
        co_return;
    // The access check follows the poll in the same cycle.
    co_await checkAccessWhileRunning();
    if (self)
        usageCycleBusy_ = false;
}

QCoro::Task<> ServersScreenController::checkAccessWhileRunning() {
    // Nothing to check when the provider is not connected, for example after the backend-driven
    // stop below.
    if (!providerRunning())
        co_return;
    const QPointer<VpnProvider> vpn = this->vpn();
    // The server the tunnel was built for: a card tapped since only picks the next connect's
    // server, and must not end this connection on that server's terms.
    const std::optional<VpnServer> server =
        vpn->selectedServer() ? vpn->selectedServer() : selected_;
    if (!server)
        co_return;
    const QPointer<ServersScreenController> self(this);
    // state_ is non-null here, since providerRunning reached the provider through it with no await
    // since.
    const std::shared_ptr<ApiService> api = state_->backend().api;
    try {
        if (!api)
            co_return;
        auto ask = ServerAccessCheck::ask(api, identity_, server->id);
        const ServerAccess access = co_await ask;
        // The tunnel stays when its server may still be used, or when the screen or provider is
        // gone.
        if (!self || !vpn || access.canStart)
            co_return;
        co_await vpn->stopVpn(/*userRequested=*/false, /*keepInternetWatchdog=*/false);
        if (!self)
            co_return;
        vpnRunning_ = false;
        emit screenChanged();
        const QString message = access.message.value_or(QString());
        // A refusal a plan lifts opens the subscription screen; other refusals show their message,
        // which showMessage drops when blank.
        if (access.opensSubscription())
            openSubscription(message);
        else
            showMessage(message);
    } catch (...) {
        logFailure(QStringLiteral("_checkAccessWhileRunning"), std::current_exception());
    }
}

// Turns any failure into ApiErrorMapper's user-facing text; it may be empty, and callers replace
// that.
QCoro::Task<QString> ServersScreenController::mappedMessage(std::exception_ptr failure) const {
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    co_return mapped.message();
}

bool ServersScreenController::providerRunning() const {
    return vpn() && vpn()->isConnected();
}

void ServersScreenController::openSubscription(const QString& message) {
    // A blank or whitespace message is passed as an empty string; the subscription screen is
    // requested either way.
    emit subscriptionRequested(message.trimmed().isEmpty() ? QString() : message);
}

void ServersScreenController::showMessage(const QString& text) {
    // Whitespace-only text is dropped, so messageRequested never carries blank text.
    if (!text.trimmed().isEmpty())
        emit messageRequested(text);
}

void ServersScreenController::setToggling(bool toggling) {
    // Emits only on a real change.
    if (toggling_ == toggling)
        return;
    toggling_ = toggling;
    emit screenChanged();
}

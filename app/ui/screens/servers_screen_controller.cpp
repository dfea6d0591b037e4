#include "servers_screen_controller.h"

#include "exceptions/app_exception.h"
#include "model/json_fields.h"
#include "providers/api_provider.h"
#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/user_view.h"
#include "providers/vpn_provider.h"
#include "services/api_error_mapper.h"
#include "services/api_service.h"
#include "services/server_access_check.h"
#include "ui/variant_json.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

void logFailure(const QString& operation, std::exception_ptr failure) {
    AppLogger::log(QStringLiteral("AnimatedHomeScreen.") + operation + QStringLiteral(" failed: ") +
                   exceptionText(failure) + QLatin1Char('\n') + traceAt());
}

QVariantMap toMap(const VpnServer& server) {
    const std::string text = server.toJson().dump();
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().toVariantMap();
}

bool sameServer(const std::optional<VpnServer>& a, const std::optional<VpnServer>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->id == b->id;
}

} // namespace

ServersScreenController::ServersScreenController(QObject* parent)
    : QObject(parent), accessApi_(ApiService::create()) {
    usageTimer_.setInterval(kUsageInterval);
    QObject::connect(&usageTimer_, &QTimer::timeout, this, [this] { runUsageCycle(); });
}

ServersScreenController::~ServersScreenController() = default;

void ServersScreenController::setVpnProvider(VpnProvider* provider) {
    if (vpn_ == provider)
        return;
    QObject::disconnect(vpnChanged_);
    vpn_ = provider;
    if (vpn_) {
        // The provider's state decides busy.
        vpnChanged_ = QObject::connect(vpn_, &VpnProvider::changed, this,
                                       &ServersScreenController::screenChanged);
    }
    emit holdersChanged();
    emit screenChanged();
}

void ServersScreenController::setAuthProvider(AuthProvider* provider) {
    if (auth_ == provider)
        return;
    auth_ = provider;
    emit holdersChanged();
}

void ServersScreenController::setApiProvider(ApiProvider* provider) {
    if (api_ == provider)
        return;
    api_ = provider;
    emit holdersChanged();
}

void ServersScreenController::setDeviceUsageProvider(DeviceUsageProvider* provider) {
    if (deviceUsage_ == provider)
        return;
    deviceUsage_ = provider;
    emit holdersChanged();
}

void ServersScreenController::setInputServer(const QVariantMap& server) {
    const std::optional<VpnServer> given = variant_json::toRecord<VpnServer>(server);
    inputServer_ = server;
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
    runningSeen_ = true;
    inputRunning_ = running;
    vpnRunning_ = running;
    emit inputChanged();
    emit screenChanged();
}

QVariantMap ServersScreenController::selectedServerMap() const {
    return selected_ ? toMap(*selected_) : QVariantMap();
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
    if (toggling_)
        return true;
    return vpn_ && vpn_->isChangingConnection();
}

void ServersScreenController::setUsageInterval(int milliseconds) {
    if (milliseconds <= 0 || milliseconds == usageTimer_.interval())
        return;
    usageTimer_.setInterval(milliseconds);
    emit usageIntervalChanged();
}

void ServersScreenController::start() {
    if (loadedOnce_)
        return;
    loadedOnce_ = true;
    loadData();
}

void ServersScreenController::reload() {
    loadData();
}

void ServersScreenController::select(int row) {
    if (busy() || row < 0 || row >= servers_.count())
        return;
    selected_ = servers_.servers().at(row);
    emit screenChanged();
}

void ServersScreenController::toggle() {
    toggleVpn();
}

QVariantMap ServersScreenController::serverAt(int row) const {
    if (row < 0 || row >= servers_.count())
        return {};
    return toMap(servers_.servers().at(row));
}

QVariantMap ServersScreenController::result() const {
    return {
        {QStringLiteral("selectedServer"), selected_ ? QVariant(toMap(*selected_)) : QVariant()},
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
    bool ok = false;
    const qint64 parsed = json_fields::textForm(*value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QString ServersScreenController::connectionErrorText(const std::optional<VpnServer>& server) {
    const QString name = server ? server->name.trimmed() : QString();
    if (name.isEmpty()) {
        return QStringLiteral("There was a problem connecting to the selected server. Please try "
                              "another server.");
    }
    return QStringLiteral("There was a problem connecting to \"%1\". Please try another server.")
        .arg(name);
}

QCoro::Task<> ServersScreenController::loadData() {
    const QPointer<ServersScreenController> self(this);
    loading_ = true;
    emit screenChanged();
    std::exception_ptr failure;
    try {
        if (!vpn_)
            throw std::runtime_error("the connection holder is missing");
        const QPointer<VpnProvider> vpn = vpn_;
        auto load = vpn->getServers();
        QList<VpnServer> list = co_await load;
        if (!self)
            co_return;
        std::optional<User> user;
        if (auth_ && auth_->isAuthenticated()) {
            const QPointer<AuthProvider> auth = auth_;
            if (api_) {
                auto fetch = api_->fetchUser();
                user = co_await fetch;
                if (!self)
                    co_return;
            }
            if (!user && auth)
                user = auth->user();
        } else if (auth_) {
            user = auth_->user();
        }
        servers_.setServers(std::move(list));
        user_ = std::move(user);
        if (!selected_ && servers_.count() > 0)
            selected_ = servers_.servers().first();
        loading_ = false;
        loadError_.clear();
        if (servers_.count() == 0 && api_ && !api_->errorMessageText().isEmpty()) {
            loadError_ = api_->errorMessageText();
            showMessage(loadError_);
        }
        emit screenChanged();
        if (user_)
            co_await pollUsage();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(QStringLiteral("_loadData"), failure);
    if (!self)
        co_return;
    const QString message = co_await mappedMessage(failure);
    if (!self)
        co_return;
    loading_ = false;
    loadError_ = message.isEmpty() ? qtTrId("servers.error.load_failed") : message;
    emit screenChanged();
    showMessage(loadError_);
}

QCoro::Task<> ServersScreenController::pollUsage() {
    if (!user_ || !api_)
        co_return;
    const QPointer<ServersScreenController> self(this);
    try {
        auto fetch = api_->fetchUsage();
        const std::optional<JsonMap> answer = co_await fetch;
        if (!self || !answer)
            co_return;
        trafficUsed_ = usageFigure(*answer, "traffic_used", "usage").value_or(0);
        trafficLimit_ = usageFigure(*answer, "traffic_limit", "limit");
        emit screenChanged();
    } catch (...) {
        logFailure(QStringLiteral("_pollUsage"), std::current_exception());
    }
}

QCoro::Task<> ServersScreenController::toggleVpn() {
    if (toggling_)
        co_return;
    if (!selected_) {
        showMessage(qtTrId("vpn.error.select_server_first"));
        co_return;
    }
    const QPointer<ServersScreenController> self(this);
    setToggling(true);
    if (providerRunning() || vpnRunning_)
        co_await stopVpn();
    else
        co_await startVpn();
    if (self)
        setToggling(false);
}

QCoro::Task<> ServersScreenController::startVpn() {
    const QPointer<ServersScreenController> self(this);
    const QPointer<VpnProvider> vpn = vpn_;
    // The server and user of the moment of the press, whatever is picked meanwhile.
    const VpnServer server = *selected_;
    const std::optional<User> user = user_;
    std::exception_ptr failure;
    try {
        auto ask = ServerAccessCheck::ask(accessApi_, identity_, server.id);
        const ServerAccess access = co_await ask;
        if (!self)
            co_return;
        if (!access.canStart) {
            const QString message = access.messageOr(qtTrId("vpn.error.cannot_start_now"));
            if (access.opensSubscription())
                openSubscription(message);
            else
                showMessage(message);
            co_return;
        }
        if (!vpn)
            co_return;
        co_await vpn->startVpn(user, server);
        if (!self || !vpn)
            co_return;
        vpnRunning_ = vpn->isRunning() || vpn->state() == VpnViewState::connected;
        emit screenChanged();
        if (!vpnRunning_) {
            const QString error = vpn->errorText().trimmed();
            AppLogger::log(
                QStringLiteral(
                    "Selected server connection failed. serverId=%1, serverName=%2, xrayError=%3")
                    .arg(server.id)
                    .arg(server.name, error.isEmpty() ? QStringLiteral("none") : error));
            showMessage(error.isEmpty() ? qtTrId("vpn.error.start_failed")
                                        : connectionErrorText(selected_));
            co_return;
        }
        if (deviceUsage_)
            deviceUsage_->loadUsage();
        usageTimer_.start();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(QStringLiteral("_startVpn"), failure);
    if (!self)
        co_return;
    if (vpn && !vpn->errorText().trimmed().isEmpty()) {
        showMessage(connectionErrorText(selected_));
        co_return;
    }
    const QString message = co_await mappedMessage(failure);
    if (self)
        showMessage(message);
}

QCoro::Task<> ServersScreenController::stopVpn() {
    const QPointer<ServersScreenController> self(this);
    const QPointer<VpnProvider> vpn = vpn_;
    try {
        if (vpn)
            co_await vpn->stopVpn();
        if (!self)
            co_return;
        usageTimer_.stop();
        vpnRunning_ = false;
        emit screenChanged();
    } catch (...) {
        logFailure(QStringLiteral("_stopVpn"), std::current_exception());
        if (!self)
            co_return;
        const QString error = vpn ? vpn->errorText() : QString();
        showMessage(error.trimmed().isEmpty() ? qtTrId("servers.error.stop_failed") : error);
    }
}

QCoro::Task<> ServersScreenController::runUsageCycle() {
    if (usageCycleBusy_)
        co_return;
    const QPointer<ServersScreenController> self(this);
    usageCycleBusy_ = true;
    co_await pollUsage();
    if (!self)
        co_return;
    co_await checkAccessWhileRunning();
    if (self)
        usageCycleBusy_ = false;
}

QCoro::Task<> ServersScreenController::checkAccessWhileRunning() {
    if (!providerRunning())
        co_return;
    // The server the tunnel was built for: a card tapped since only picks the next connect's
    // server, and must not end this connection on that server's terms.
    const std::optional<VpnServer> server =
        vpn_->selectedServer() ? vpn_->selectedServer() : selected_;
    if (!server)
        co_return;
    const QPointer<ServersScreenController> self(this);
    const QPointer<VpnProvider> vpn = vpn_;
    try {
        auto ask = ServerAccessCheck::ask(accessApi_, identity_, server->id);
        const ServerAccess access = co_await ask;
        if (!self || !vpn || access.canStart)
            co_return;
        co_await vpn->stopVpn(/*userRequested=*/false, /*keepInternetWatchdog=*/false);
        if (!self)
            co_return;
        vpnRunning_ = false;
        emit screenChanged();
        const QString message = access.message.value_or(QString());
        if (access.opensSubscription())
            openSubscription(message);
        else
            showMessage(message);
    } catch (...) {
        logFailure(QStringLiteral("_checkAccessWhileRunning"), std::current_exception());
    }
}

QCoro::Task<QString> ServersScreenController::mappedMessage(std::exception_ptr failure) const {
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    co_return mapped.message();
}

bool ServersScreenController::providerRunning() const {
    return vpn_ && (vpn_->isRunning() || vpn_->state() == VpnViewState::connected);
}

void ServersScreenController::openSubscription(const QString& message) {
    emit subscriptionRequested(message.trimmed().isEmpty() ? QString() : message);
}

void ServersScreenController::showMessage(const QString& text) {
    if (!text.trimmed().isEmpty())
        emit messageRequested(text);
}

void ServersScreenController::setToggling(bool toggling) {
    if (toggling_ == toggling)
        return;
    toggling_ = toggling;
    emit screenChanged();
}

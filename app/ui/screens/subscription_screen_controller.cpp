/*
 * Runs the subscription screen: loading the plan list, building one card map per plan against the
 * signed-in user, and a checkout that opens a payment page and then polls the account. Each action
 * is a coroutine started through startGuarded. The flags loadRunning_, checkoutBusy_ and checking_
 * make a second call return at once while its first is still running. After each co_await a
 * QPointer to this is checked, because the controller can be destroyed while a request is pending.
 * checkoutBusy_ stays set from the start of a checkout through its polling, and _endCheckout
 * clears it.
 */
#include "ui/screens/subscription_screen_controller.h"

#include "model/json_fields.h"
#include "ui/screens/plan_card_state.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/guarded_start.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>
#include <exception>

namespace {

// Writes one log entry: the operation, the exception's text, then the trace from traceAt() after a
// newline.
void logFailure(const QString& operation, std::exception_ptr failure) {
    AppLogger::log(QStringLiteral("SubscriptionScreen.%1 failed: %2\n")
                       .arg(operation, exceptionText(failure)) +
                   traceAt());
}

// Upgrade breaks out to the shared return, which also catches any value outside the three cases.
SubscriptionScreenController::PlanAction toPlanAction(PlanCardState::Action action) {
    switch (action) {
    case PlanCardState::Action::Current:
        return SubscriptionScreenController::Current;
    case PlanCardState::Action::CurrentPlan:
        return SubscriptionScreenController::CurrentPlan;
    case PlanCardState::Action::Upgrade:
        break;
    }
    return SubscriptionScreenController::Upgrade;
}

} // namespace

SubscriptionScreenController::SubscriptionScreenController(QObject* parent)
    : QObject(parent), openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    // Each tick starts one check; that check returns at once while an earlier one is still
    // pending.
    connect(&pollTimer_, &QTimer::timeout, this, [this] { startGuarded(_checkSubscription()); });
}

// Setting the same pointer again emits nothing; otherwise every connection from the old account
// holder to this controller is dropped first.
void SubscriptionScreenController::setState(SharedState* state) {
    if (state == state_)
        return;
    if (state_ && state_->authProvider())
        disconnect(state_->authProvider(), nullptr, this, nullptr);
    state_ = state;
    // The cards mark the signed-in user's plan.
    if (state_ && state_->authProvider())
        connect(state_->authProvider(), &AuthProvider::changed, this,
                &SubscriptionScreenController::_onAccountChanged);
    // Taken from the new state, so the next account change is compared against this state's user
    // rather than the old one's.
    markedAccount_ = _markedAccount();
    emit stateChanged();
    emit changed();
    emit plansChanged();
}

SubscriptionScreenController::MarkedAccount SubscriptionScreenController::_markedAccount() const {
    const std::optional<User> user =
        state_ && state_->authProvider() ? state_->authProvider()->user() : std::nullopt;
    if (!user)
        return {};
    return {user->planId, user->subscription, user->subscriptionEndsAt};
}

void SubscriptionScreenController::_onAccountChanged() {
    // The holder notifies for every request it runs; the cards are rebuilt only when what
    // they mark has changed, so a list being pressed or scrolled stays as it is.
    MarkedAccount account = _markedAccount();
    if (account == markedAccount_)
        return;
    markedAccount_ = std::move(account);
    emit plansChanged();
}

// Rebuilt on every read from plans_ and the current user, judged against the UTC time of this
// call.
QVariantList SubscriptionScreenController::planCards() const {
    const std::optional<User> user =
        state_ && state_->authProvider() ? state_->authProvider()->user() : std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVariantList cards;
    cards.reserve(plans_.size());
    for (const Plan& plan : plans_) {
        const PlanCardState card = PlanCardState::describe(plan, user, now);
        cards.append(QVariantMap{
            {QStringLiteral("name"), plan.name},
            {QStringLiteral("free"), card.free},
            {QStringLiteral("priceCents"), plan.priceCents},
            {QStringLiteral("interval"), plan.interval},
            {QStringLiteral("priceId"), plan.stripePriceId},
            {QStringLiteral("current"), card.current},
            {QStringLiteral("activeUntil"),
             card.activeUntil ? QVariant(*card.activeUntil) : QVariant()},
            {QStringLiteral("action"), toPlanAction(card.action)},
            {QStringLiteral("selectable"), card.selectable},
        });
    }
    return cards;
}

void SubscriptionScreenController::loadPlans() {
    startGuarded(loadPlansAsync());
}

void SubscriptionScreenController::startCheckout(const QString& priceId) {
    startGuarded(startCheckoutAsync(priceId));
}

QCoro::Task<> SubscriptionScreenController::loadPlansAsync() {
    // No request starts while a load runs or no state is set.
    if (loadRunning_ || !state_)
        co_return;
    // self turns null if the controller is destroyed during getPlans, and the coroutine then
    // leaves without touching members.
    const QPointer<SubscriptionScreenController> self(this);
    ApiProvider* api = state_->apiProvider();
    loadRunning_ = true;
    loading_ = true;
    emit changed();

    std::exception_ptr failure;
    try {
        QList<Plan> plans = co_await api->getPlans();
        if (!self)
            co_return;
        plans_ = std::move(plans);
        // An empty list reports the API error; _show drops it when blank.
        if (plans_.isEmpty())
            _show(_apiError());
    } catch (...) {
        failure = std::current_exception();
    }
    // A thrown failure is logged even when the controller is gone; the load_failed text stands in
    // when the API reports nothing.
    if (failure) {
        logFailure(QStringLiteral("_loadPlans"), failure);
        if (!self)
            co_return;
        const QString error = _apiError();
        _show(error.isEmpty() ? qtTrId("subscription.error.load_failed") : error);
    }
    loadError_ = _apiError().isEmpty() ? qtTrId("subscription.error.load_failed") : _apiError();
    // Cleared after either outcome, so the next loadPlans can start.
    loadRunning_ = false;
    loading_ = false;
    emit changed();
    emit plansChanged();
}

QCoro::Task<> SubscriptionScreenController::startCheckoutAsync(QString priceId) {
    if (checkoutBusy_ || !state_)
        co_return;
    // Set before the token check, so every early return below must go through _endCheckout.
    checkoutBusy_ = true;
    checkoutPriceId_ = priceId;
    emit changed();

    AuthProvider* auth = state_->authProvider();
    if (!auth->token() || auth->token()->isEmpty()) {
        _show(qtTrId("subscription.error.not_authenticated"));
        _endCheckout();
        co_return;
    }
    // Kept so _showsPurchase can tell an active subscription that was already there from the new
    // one.
    accountBeforeCheckout_ = auth->user();

    const QPointer<SubscriptionScreenController> self(this);
    ApiProvider* api = state_->apiProvider();
    std::exception_ptr failure;
    try {
        const std::optional<JsonMap> answer = co_await api->createCheckoutSession(priceId);
        if (!self)
            co_return;
        if (!answer) {
            const QString error = _apiError();
            _show(error.isEmpty() ? qtTrId("subscription.error.no_checkout_url") : error);
            _endCheckout();
            co_return;
        }
        // Trimmed before the empty check: an address of only blanks counts as none.
        const QString url = json_fields::text(*answer, "url").trimmed();
        if (url.isEmpty()) {
            _show(qtTrId("subscription.error.no_checkout_url"));
            _endCheckout();
            co_return;
        }
        if (!_openCheckoutPage(url)) {
            _show(qtTrId("subscription.error.launch_failed"));
            _endCheckout();
            co_return;
        }
        // The checkout stays busy; polling ends it.
        _startPolling();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a thrown failure gets here, since every path through the try returns.
    logFailure(QStringLiteral("_startCheckout"), failure);
    if (!self)
        co_return;
    const QString error = _apiError();
    _show(error.isEmpty() ? qtTrId("subscription.error.launch_failed") : error);
    _endCheckout();
}

// The payment page goes to the browser only as a web address: a backend answer must never
// make the desktop open a file, a program or another scheme's handler.
bool SubscriptionScreenController::_openCheckoutPage(const QString& address) const {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    // A null opener counts as failure.
    return openUrl_ && openUrl_(url);
}

void SubscriptionScreenController::_startPolling() {
    // Stopping and zeroing first make a restart begin a fresh run; the first check runs at once,
    // not after a period.
    pollTimer_.stop();
    pollCount_ = 0;
    pollTimer_.start(timing_.pollPeriod);
    startGuarded(_checkSubscription());
}

QCoro::Task<> SubscriptionScreenController::_checkSubscription() {
    // A call while a check is pending returns before counting, so a slow request does not use up
    // the limit.
    if (checking_ || !state_)
        co_return;
    checking_ = true;
    // With maxChecks 3, calls one to three query the backend and the fourth stops the timer and
    // ends the checkout.
    ++pollCount_;
    if (pollCount_ > timing_.maxChecks) {
        // The payment may still complete; the next account refresh elsewhere picks it up.
        pollTimer_.stop();
        checking_ = false;
        _endCheckout();
        co_return;
    }
    emit changed();

    const QPointer<SubscriptionScreenController> self(this);
    ApiProvider* api = state_->apiProvider();
    AuthProvider* auth = state_->authProvider();
    const bool firstCheck = pollCount_ == 1;
    std::exception_ptr failure;
    try {
        const std::optional<User> user = co_await api->pollSubscription();
        if (!self)
            co_return;
        // The timer stops before the await, so no tick queues another check while the account is
        // stored.
        if (user && _showsPurchase(*user)) {
            pollTimer_.stop();
            co_await auth->setUserFromApiData(*user);
            if (!self)
                co_return;
            checking_ = false;
            _endCheckout();
            emit activated(qtTrId("subscription.activated"));
            co_return;
        }
        // Only the first check reports an API error, so a failing poll does not repeat its message
        // every period.
        if (firstCheck)
            _show(_apiError());
    } catch (...) {
        failure = std::current_exception();
    }
    // A thrown failure is only logged; the timer keeps running and the next tick tries again.
    if (failure)
        logFailure(QStringLiteral("_checkSubscription"), failure);
    if (!self)
        co_return;
    checking_ = false;
    emit changed();
}

bool SubscriptionScreenController::_showsPurchase(const User& user) const {
    if (!user.planId || user.subscription != QLatin1String("active"))
        return false;
    // Buying while another plan runs: the account already reads active before the payment,
    // so only a change of plan or of the end date shows that the purchase went through.
    const std::optional<User>& before = accountBeforeCheckout_;
    // Example: plan 2 active until April before, and plan 2 active until May in the answer, differ
    // in end date and count; with no account before the checkout, any active plan counts.
    const bool unchanged = before && before->subscription == user.subscription &&
                           before->planId == user.planId &&
                           before->subscriptionEndsAt == user.subscriptionEndsAt;
    return !unchanged;
}

void SubscriptionScreenController::_endCheckout() {
    checkoutBusy_ = false;
    checkoutPriceId_.clear();
    emit changed();
}

void SubscriptionScreenController::_show(const QString& text) {
    // Whitespace-only text is dropped too, which lets callers pass _apiError() unchecked.
    if (!text.trimmed().isEmpty())
        emit message(text);
}

QString SubscriptionScreenController::_apiError() const {
    // Empty without state or without an API provider.
    return state_ && state_->apiProvider() ? state_->apiProvider()->errorMessageText() : QString();
}

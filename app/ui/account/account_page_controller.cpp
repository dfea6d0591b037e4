/*
 * Backs the account page. It forwards changes from the shared state's auth, usage and history
 * holders, and from language switches, as changed or sectionsChanged so that QML rereads its
 * properties. Plans are loaded here through the API provider and kept in plans_, while the other
 * figures are read from the holders on every property read. Refresh runs as a coroutine and counts
 * active runs in refreshRuns_. Without a state, refresh does nothing.
 */
#include "ui/account/account_page_controller.h"

#include "l10n/app_localizations.h"
#include "ui/account/account_display.h"
#include "utils/exception_text.h"
#include "utils/guarded_start.h"

#include <exception>

AccountPageController::AccountPageController(QObject* parent) : QObject(parent) {
    // A language switch re-emits changed, so the translated fallbacks and the formatted dates are
    // read again.
    connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
            &AccountPageController::changed);
}

void AccountPageController::setState(SharedState* state) {
    // Setting the same state twice returns early, so connections are never made twice.
    if (state == state_)
        return;
    if (state_) {
        // Every connection from the old holders to this object is dropped first, so that their
        // later signals no longer reach this page.
        disconnect(state_->authProvider(), nullptr, this, nullptr);
        disconnect(state_->subscriptionHistoryProvider(), nullptr, this, nullptr);
        disconnect(state_->userUsageProvider(), nullptr, this, nullptr);
        disconnect(state_->deviceUsageProvider(), nullptr, this, nullptr);
    }
    state_ = state;
    if (state_) {
        connect(state_->authProvider(), &AuthProvider::changed, this,
                &AccountPageController::changed);
        // The history holder drives both the entries, through changed, and its own section, so it
        // is connected twice; the two usage holders drive only their sections.
        connect(state_->subscriptionHistoryProvider(), &LoadingHolder::changed, this,
                &AccountPageController::changed);
        for (LoadingHolder* holder :
             {static_cast<LoadingHolder*>(state_->subscriptionHistoryProvider()),
              static_cast<LoadingHolder*>(state_->userUsageProvider()),
              static_cast<LoadingHolder*>(state_->deviceUsageProvider())}) {
            connect(holder, &LoadingHolder::changed, this, &AccountPageController::sectionsChanged);
        }
    }
    // All three signals fire, because every property depends on the state.
    emit stateChanged();
    emit changed();
    emit sectionsChanged();
}

AccountPageController::Section AccountPageController::sectionOf(bool loading, const QString& error,
                                                                bool empty) {
    // Loading outranks an error, and an error outranks emptiness.
    if (loading)
        return Section::Loading;
    if (!error.isEmpty())
        return Section::Failed;
    return empty ? Section::Empty : Section::Ready;
}

AccountPageController::Section AccountPageController::userUsageSection() const {
    if (!state_)
        return Section::Empty;
    const UserUsageProvider& usage = *state_->userUsageProvider();
    // Empty is passed as false, so with a state these sections are never Empty. They show Loading
    // only while a page refresh runs, so a load started elsewhere keeps the current figures on
    // screen.
    return sectionOf(usage.isLoading() && refreshing(), usage.errorMessageText(), false);
}

AccountPageController::Section AccountPageController::deviceUsageSection() const {
    if (!state_)
        return Section::Empty;
    const DeviceUsageProvider& usage = *state_->deviceUsageProvider();
    return sectionOf(usage.isLoading() && refreshing(), usage.errorMessageText(), false);
}

AccountPageController::Section AccountPageController::historySection() const {
    if (!state_)
        return Section::Empty;
    const SubscriptionHistoryProvider& history = *state_->subscriptionHistoryProvider();
    const bool empty = history.history().isEmpty();
    // History shows Loading only while it has no entries, so a reload keeps the old list on
    // screen.
    return sectionOf(history.isLoading() && empty, history.errorMessageText(), empty);
}

void AccountPageController::setRefreshRuns(int runs) {
    // Both signals are needed: refreshing sits behind changed, and the usage sections also read
    // refreshing.
    refreshRuns_ = runs;
    emit changed();
    emit sectionsChanged();
}

std::optional<User> AccountPageController::_user() const {
    return state_ ? state_->authProvider()->user() : std::nullopt;
}

std::optional<Plan> AccountPageController::currentPlan() const {
    return account_display::resolveCurrentPlan(_user(), plans_);
}

QString AccountPageController::planName() const {
    if (const std::optional<Plan> plan = currentPlan())
        return plan->name;
    const std::optional<User> user = _user();
    // Without a matching plan, a subscription equal to "active" gets the assigned-plan text;
    // anything else, including no user at all, gets the no-plan text.
    return user && user->subscription == QLatin1String("active") ? qtTrId("account.assigned_plan")
                                                                 : qtTrId("account.no_active_plan");
}

QString AccountPageController::currentPlanName() const {
    const std::optional<Plan> plan = currentPlan();
    return plan ? plan->name : QString();
}

QString AccountPageController::planInterval() const {
    const std::optional<Plan> plan = currentPlan();
    return plan ? plan->interval : qtTrId("common.na");
}

QString AccountPageController::planTrafficLimit() const {
    const std::optional<Plan> plan = currentPlan();
    return account_display::trafficLimitText(plan ? std::optional(plan->trafficLimit)
                                                  : std::nullopt);
}

QVariantMap AccountPageController::subscriptionDates() const {
    const std::optional<User> user = _user();
    // Without a user, QML gets an empty map rather than four N/A texts.
    if (!user)
        return {};
    return {
        {QStringLiteral("startedAt"), account_display::dateText(user->subscriptionStartedAt)},
        {QStringLiteral("endsAt"), account_display::dateText(user->subscriptionEndsAt)},
        {QStringLiteral("renewedAt"), account_display::dateText(user->subscriptionRenewedAt)},
        {QStringLiteral("canceledAt"), account_display::dateText(user->subscriptionCanceledAt)},
    };
}

QVariantList AccountPageController::historyEntries() const {
    QVariantList entries;
    if (!state_)
        return entries;
    const QList<UserSubscription>& history = state_->subscriptionHistoryProvider()->history();
    entries.reserve(history.size());
    // A missing plan name or status gets a translated fallback. Notes are trimmed, so notes that
    // are only whitespace end up empty.
    for (const UserSubscription& entry : history) {
        entries.append(QVariantMap{
            {QStringLiteral("planName"), entry.planName.value_or(qtTrId("account.unknown_plan"))},
            {QStringLiteral("status"), entry.subscription.value_or(qtTrId("common.na"))},
            {QStringLiteral("startedAt"), account_display::dateText(entry.startedAt)},
            {QStringLiteral("endsAt"), account_display::dateText(entry.endsAt)},
            {QStringLiteral("price"), account_display::priceText(entry.priceCents, entry.currency)},
            {QStringLiteral("trafficLimit"), account_display::trafficLimitText(entry.trafficLimit)},
            {QStringLiteral("notes"), entry.notes.value_or(QString()).trimmed()},
        });
    }
    return entries;
}

void AccountPageController::load() {
    // didLoad_ is set even when there is no state yet, so a load made before setState never loads
    // anything.
    if (didLoad_)
        return;
    didLoad_ = true;
    refresh();
}

void AccountPageController::refresh() {
    startGuarded(refreshAsync());
}

QCoro::Task<> AccountPageController::refreshAsync() {
    if (!state_)
        co_return;
    // Both are weak pointers, checked after each await, because the page or the state may be
    // destroyed while a load is pending.
    const QPointer<AccountPageController> self(this);
    const QPointer<SharedState> state = state_;
    // A counter rather than a flag: overlapping refreshes keep refreshing true until the last one
    // ends. Every later return decrements it, except when this object is gone.
    setRefreshRuns(refreshRuns_ + 1);

    AuthProvider* auth = state->authProvider();
    // Without a user, an auto-login is tried first and awaited before any of the loads start.
    if (!auth->hasUser()) {
        co_await auth->tryAutoLogin();
        if (!self)
            co_return;
        // If the state went away during the login, this run is undone and nothing is loaded.
        if (!state) {
            setRefreshRuns(refreshRuns_ - 1);
            co_return;
        }
    }
    // Started together. A holder whose load already runs drops the new one at once, so a
    // refresh never repeats a running load; that load ends on its own and redraws the page.
    QCoro::Task<> userUsage = state->userUsageProvider()->loadUsage();
    QCoro::Task<> deviceUsage = state->deviceUsageProvider()->loadUsage();
    QCoro::Task<> history = state->subscriptionHistoryProvider()->loadHistory();
    QCoro::Task<> plans = _loadPlans();
    // Awaiting one task after another only orders the waits; the refresh ends once the slowest of
    // the four has finished.
    co_await userUsage;
    co_await deviceUsage;
    co_await history;
    co_await plans;
    // Only this object's existence is checked here; the run is decremented even if the state has
    // gone meanwhile.
    if (!self)
        co_return;
    setRefreshRuns(refreshRuns_ - 1);
}

QCoro::Task<> AccountPageController::_loadPlans() {
    // A plan load that is already running makes this call return at once, so this refresh does not
    // wait for the plans.
    if (loadingPlans_)
        co_return;
    const QPointer<AccountPageController> self(this);
    ApiProvider* api = state_->apiProvider();
    loadingPlans_ = true;
    // The old error is cleared and changed is emitted, so the page shows the new load starting.
    plansError_.clear();
    emit changed();

    QList<Plan> plans;
    std::exception_ptr failure;
    try {
        // Any exception from the request is caught and kept, so loadingPlans_ is reset below as
        // long as this object still exists.
        plans = co_await api->getPlans();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The list is replaced even on failure, so it is left empty then.
    plans_ = std::move(plans);
    // An exception's text takes precedence; otherwise an empty list takes the API provider's error
    // text.
    if (failure)
        plansError_ = exceptionText(failure);
    else if (plans_.isEmpty())
        // The holder turns a failed load into an empty list and keeps the sentence.
        plansError_ = api->errorMessageText();
    loadingPlans_ = false;
    emit changed();
}

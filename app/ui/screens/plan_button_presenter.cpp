/*
 * Derives one plan button's label, style, icon and enablement from the plan map and the screen's
 * checkout state. Every setter and each language change emit the single `changed` signal, so all
 * derived properties re-read together.
 */
#include "ui/screens/plan_button_presenter.h"

#include "l10n/app_localizations.h"
#include "ui/screens/subscription_screen_controller.h"

PlanButtonPresenter::PlanButtonPresenter(QObject* parent) : QObject(parent) {
    connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
            &PlanButtonPresenter::changed);
}

void PlanButtonPresenter::setPlan(const QVariantMap& plan) {
    if (plan_ == plan)
        return;
    plan_ = plan;
    emit changed();
}

void PlanButtonPresenter::setCheckoutBusy(bool busy) {
    if (checkoutBusy_ == busy)
        return;
    checkoutBusy_ = busy;
    emit changed();
}

void PlanButtonPresenter::setCheckoutPriceId(const QString& priceId) {
    if (checkoutPriceId_ == priceId)
        return;
    checkoutPriceId_ = priceId;
    emit changed();
}

int PlanButtonPresenter::action() const {
    // A map with no "action" key falls back to Upgrade, so an incomplete card still offers a
    // purchase.
    return plan_.value(QStringLiteral("action"), int(SubscriptionScreenController::Upgrade))
        .toInt();
}

QString PlanButtonPresenter::text() const {
    switch (action()) {
    case SubscriptionScreenController::CurrentPlan:
        return qtTrId("subscription.plan.current_plan");
    case SubscriptionScreenController::Current:
        return qtTrId("subscription.plan.current");
    default:
        return qtTrId("subscription.plan.upgrade");
    }
}

bool PlanButtonPresenter::filled() const {
    return action() == SubscriptionScreenController::Upgrade;
}

QString PlanButtonPresenter::iconName() const {
    return action() == SubscriptionScreenController::CurrentPlan ? QStringLiteral("check")
                                                                 : QString();
}

bool PlanButtonPresenter::buying() const {
    // The empty check keeps a checkout with no price id from matching every plan whose map lacks
    // "priceId", since that reads as an empty string too.
    return checkoutBusy_ && !checkoutPriceId_.isEmpty() &&
           checkoutPriceId_ == plan_.value(QStringLiteral("priceId")).toString();
}

bool PlanButtonPresenter::enabled() const {
    // While a checkout runs, only the plan being bought stays enabled. For example, busy with
    // price p1 leaves card p1 enabled and card p2 disabled, even when both are selectable.
    return plan_.value(QStringLiteral("selectable")).toBool() && (!checkoutBusy_ || buying());
}

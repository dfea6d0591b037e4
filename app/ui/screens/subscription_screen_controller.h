#pragma once

#include "model/plan.h"
#include "model/user.h"
#include "providers/shared_state.h"
#include "ui/screens/checkout_timing.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// What the subscription screen shows and does: the plans the backend sells with the user's
// own marked, and a purchase: a checkout session from the backend, its payment page in the
// browser, then a check of the account every few seconds until the new subscription is
// active. Messages for the page's snack bars come through `message`; `activated` asks the
// page to close with the message of its success.
class SubscriptionScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // One map per plan, in the backend's order: name, free, priceCents, interval,
    // priceId, current, activeUntil (a date, or undefined), action, selectable.
    Q_PROPERTY(QVariantList plans READ planCards NOTIFY plansChanged)
    // Why there are no plans to show, once a load has ended without any.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool checkoutBusy READ checkoutBusy NOTIFY changed)
    // The price being bought while checkoutBusy.
    Q_PROPERTY(QString checkoutPriceId READ checkoutPriceId NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(int pollCount READ pollCount NOTIFY changed)

public:
    enum PlanAction { Upgrade, Current, CurrentPlan };
    Q_ENUM(PlanAction)

    // Hands a payment page to the user's browser; false when it cannot.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit SubscriptionScreenController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);
    void setTiming(CheckoutTiming timing) { timing_ = timing; }
    // The desktop's browser unless replaced (tests open no browser).
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

    bool loading() const { return loading_; }
    QVariantList planCards() const;
    const QList<Plan>& plans() const { return plans_; }
    QString loadError() const { return loadError_; }
    bool checkoutBusy() const { return checkoutBusy_; }
    QString checkoutPriceId() const { return checkoutPriceId_; }
    bool checking() const { return checking_; }
    int pollCount() const { return pollCount_; }
    bool polling() const { return pollTimer_.isActive(); }

    // Loads the plan list; ignored while a load runs.
    Q_INVOKABLE void loadPlans();
    QCoro::Task<> loadPlansAsync();
    // Buys the plan of that price; ignored while a checkout is open.
    Q_INVOKABLE void startCheckout(const QString& priceId);
    QCoro::Task<> startCheckoutAsync(QString priceId);

signals:
    void stateChanged();
    void changed();
    void plansChanged();
    // A sentence for the page's snack bar; never blank.
    void message(const QString& text);
    // The purchase is active: the page closes and says so.
    void activated(const QString& text);

private:
    // What of the account the cards mark: its plan, subscription and end date.
    struct MarkedAccount {
        std::optional<qint64> planId;
        std::optional<QString> subscription;
        std::optional<QString> endsAt;
        friend bool operator==(const MarkedAccount&, const MarkedAccount&) = default;
    };
    QCoro::Task<> _checkSubscription();
    MarkedAccount _markedAccount() const;
    void _onAccountChanged();
    void _startPolling();
    void _endCheckout();
    // A user whose answer shows the purchase: a plan and an active subscription that differ
    // from what the account had when the checkout began.
    bool _showsPurchase(const User& user) const;
    void _show(const QString& text);
    QString _apiError() const;

    bool _openCheckoutPage(const QString& address) const;

    QPointer<SharedState> state_;
    CheckoutTiming timing_;
    UrlOpener openUrl_;
    MarkedAccount markedAccount_;
    QTimer pollTimer_;

    bool loading_ = true;
    bool loadRunning_ = false;
    QList<Plan> plans_;
    QString loadError_;

    bool checkoutBusy_ = false;
    QString checkoutPriceId_;
    bool checking_ = false;
    int pollCount_ = 0;
    // The account as it was when the checkout began.
    std::optional<User> accountBeforeCheckout_;
};

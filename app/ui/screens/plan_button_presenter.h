#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The button of one plan card on the subscription screen: what it says, how it looks, and
// whether it may be pressed while a checkout runs. Texts follow the UI language.
class PlanButtonPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The card as SubscriptionScreenController.plans lists it.
    Q_PROPERTY(QVariantMap plan READ plan WRITE setPlan NOTIFY changed)
    Q_PROPERTY(bool checkoutBusy READ checkoutBusy WRITE setCheckoutBusy NOTIFY changed)
    Q_PROPERTY(QString checkoutPriceId READ checkoutPriceId WRITE setCheckoutPriceId NOTIFY changed)

    Q_PROPERTY(QString text READ text NOTIFY changed)
    // A filled button for a purchase, a tonal one otherwise.
    Q_PROPERTY(bool filled READ filled NOTIFY changed)
    // "check" on the plan the user already has; empty otherwise.
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    // The checkout running is this plan's.
    Q_PROPERTY(bool buying READ buying NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

public:
    explicit PlanButtonPresenter(QObject* parent = nullptr);

    const QVariantMap& plan() const { return plan_; }
    void setPlan(const QVariantMap& plan);
    bool checkoutBusy() const { return checkoutBusy_; }
    void setCheckoutBusy(bool busy);
    const QString& checkoutPriceId() const { return checkoutPriceId_; }
    void setCheckoutPriceId(const QString& priceId);

    QString text() const;
    bool filled() const;
    QString iconName() const;
    bool buying() const;
    // A plan the user may buy, while no other plan's checkout runs.
    bool enabled() const;

signals:
    void changed();

private:
    int action() const;

    QVariantMap plan_;
    bool checkoutBusy_ = false;
    QString checkoutPriceId_;
};

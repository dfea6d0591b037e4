#pragma once

#include "model/plan.h"
#include "providers/shared_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the account page shows beyond the holders' own figures: the user's plan among the
// plans it loads, the subscription dates and the history entries written for display, and the
// loading of everything at once (first show and pull-to-refresh). Texts follow the language.
class AccountPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool loadingPlans READ loadingPlans NOTIFY changed)
    Q_PROPERTY(QString plansError READ plansError NOTIFY changed)
    // The plan's name, or what stands in for it ("Assigned plan", "No active plan").
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    // The plan's name; empty without a known plan.
    Q_PROPERTY(QString currentPlanName READ currentPlanName NOTIFY changed)
    Q_PROPERTY(QString planInterval READ planInterval NOTIFY changed)
    Q_PROPERTY(QString planTrafficLimit READ planTrafficLimit NOTIFY changed)
    // startedAt, endsAt, renewedAt, canceledAt: the user's subscription dates as texts.
    Q_PROPERTY(QVariantMap subscriptionDates READ subscriptionDates NOTIFY changed)
    // One map per history entry, in the backend's order: planName, status, startedAt, endsAt,
    // price, trafficLimit, notes (empty when there are none).
    Q_PROPERTY(QVariantList historyEntries READ historyEntries NOTIFY changed)
    // What each loaded section shows: its progress while the page's own load of it runs (the
    // home shell's background refresh changes the figures in place instead), why it failed,
    // that it has nothing, or its content.
    Q_PROPERTY(Section userUsageSection READ userUsageSection NOTIFY sectionsChanged)
    Q_PROPERTY(Section deviceUsageSection READ deviceUsageSection NOTIFY sectionsChanged)
    Q_PROPERTY(Section historySection READ historySection NOTIFY sectionsChanged)

public:
    enum class Section { Loading, Failed, Empty, Ready };
    Q_ENUM(Section)

    explicit AccountPageController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);

    bool refreshing() const { return refreshRuns_ > 0; }
    bool loadingPlans() const { return loadingPlans_; }
    QString plansError() const { return plansError_; }
    const QList<Plan>& plans() const { return plans_; }
    std::optional<Plan> currentPlan() const;
    QString planName() const;
    QString currentPlanName() const;
    QString planInterval() const;
    QString planTrafficLimit() const;
    QVariantMap subscriptionDates() const;
    QVariantList historyEntries() const;
    Section userUsageSection() const;
    Section deviceUsageSection() const;
    Section historySection() const;

    // The first load of the page; later calls do nothing.
    Q_INVOKABLE void load();
    // Loads everything again (pull-to-refresh): the user when none is known, then the usage,
    // the history and the plans together; ends when all of them have.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshAsync();

signals:
    void stateChanged();
    void changed();
    void sectionsChanged();

private:
    static Section sectionOf(bool loading, const QString& error, bool empty);
    void setRefreshRuns(int runs);

    QCoro::Task<> _loadPlans();
    std::optional<User> _user() const;

    QPointer<SharedState> state_;
    bool didLoad_ = false;
    int refreshRuns_ = 0;
    QList<Plan> plans_;
    bool loadingPlans_ = false;
    QString plansError_;
};

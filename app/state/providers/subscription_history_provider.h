#pragma once

#include "model/user_subscriptions.h"
#include "providers/loading_holder.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The user's past and present subscriptions, in the order the backend sent them.
class SubscriptionHistoryProvider : public LoadingHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SubscriptionHistoryProvider is created at start-up.")
    // Each entry's JSON members ("plan_name", "started_at", ...), as maps.
    Q_PROPERTY(QVariantList history READ historyList NOTIFY changed)

public:
    // `api` is the process's REST client; required.
    explicit SubscriptionHistoryProvider(std::shared_ptr<ApiService> api,
                                         QObject* parent = nullptr);

    const QList<UserSubscription>& history() const { return history_; }
    QVariantList historyList() const;

    // Refreshes from GET /api/account/subscription-history; one entry that does not parse
    // fails the whole load and the previous history stays.
    QCoro::Task<> loadHistory();

private:
    std::shared_ptr<ApiService> api_;
    QList<UserSubscription> history_;
};

#pragma once

#include "providers/loading_holder.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The account's total traffic and its number of devices, for the account page.
class UserUsageProvider : public LoadingHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("UserUsageProvider is created at start-up.")
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 uploadBytes READ uploadBytes NOTIFY changed)
    Q_PROPERTY(qint64 devicesCount READ devicesCount NOTIFY changed)

public:
    // `api` is the process's REST client; required.
    explicit UserUsageProvider(std::shared_ptr<ApiService> api, QObject* parent = nullptr);

    qint64 downloadBytes() const { return downloadBytes_; }
    qint64 uploadBytes() const { return uploadBytes_; }
    qint64 devicesCount() const { return devicesCount_; }

    // Refreshes from GET /api/user/usage-total; never fails (errorMessage says why).
    QCoro::Task<> loadUsage();

private:
    std::shared_ptr<ApiService> api_;
    qint64 downloadBytes_ = 0;
    qint64 uploadBytes_ = 0;
    qint64 devicesCount_ = 0;
};

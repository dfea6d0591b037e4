#pragma once

#include "model/plan.h"
#include "model/user.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// The state holder through which screens load plans, usage, the user record and checkout
// sessions. One operation at a time: a call made while any of them runs returns the empty
// result at once. Failures end as the user sentence in errorMessage, never as exceptions.
class ApiProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ApiProvider is created at start-up.")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)

public:
    // `service` is the process's REST client; required.
    explicit ApiProvider(std::shared_ptr<ApiService> service, QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString errorMessageText() const { return errorMessage_.value_or(QString()); }

    QCoro::Task<QList<Plan>> getPlans();
    QCoro::Task<std::optional<JsonMap>> fetchUsage();
    QCoro::Task<std::optional<User>> fetchUser();
    QCoro::Task<std::optional<User>> pollSubscription();
    QCoro::Task<std::optional<JsonMap>> createCheckoutSession(QString priceId);

signals:
    // Listeners re-read the state; sent when an operation begins and when it ends.
    void changed();

private:
    template <typename Result>
    using Work = std::function<QCoro::Task<Result>(std::shared_ptr<ApiService>)>;

    template <typename Result> QCoro::Task<Result> _run(QString operation, Work<Result> work);

    void _setLoading(bool loading);

    std::shared_ptr<ApiService> service_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
};

/*
 * Wraps an ApiService in a QObject that runs one request at a time and keeps the loading and error
 * state that screens read. Each public method passes a free coroutine to _run. _run skips the call
 * while another is pending, sets the loading flag and awaits the work. On failure it logs, maps
 * the exception to a message and returns a default-constructed result. A QPointer guards state
 * updates if the provider is destroyed during an await, and changed() fires on every loading flip.
 */
#include "providers/api_provider.h"

#include "services/api_error_mapper.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QPointer>
#include <stdexcept>

namespace {

QCoro::Task<QList<Plan>> loadPlans(std::shared_ptr<ApiService> service) {
    const std::vector<JsonMap> items = co_await service->fetchPlans();
    QList<Plan> plans;
    plans.reserve(qsizetype(items.size()));
    std::exception_ptr failure;
    try {
        for (const JsonMap& item : items)
            plans.append(Plan::fromJson(item));
        // A single unparsable plan discards the whole list; the rethrown exception reaches _run,
        // which maps it.
        co_return plans;
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::log(QStringLiteral("ApiProvider.getPlans: failed to parse one plan: %1\n")
                       .arg(exceptionText(failure)) +
                   traceAt());
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<User>> loadUser(std::shared_ptr<ApiService> service) {
    const JsonMap answer = co_await service->fetchUser();
    co_return User::fromJson(answer);
}

QCoro::Task<std::optional<JsonMap>> loadUsage(std::shared_ptr<ApiService> service) {
    co_return co_await service->fetchTrafficStats();
}

QCoro::Task<std::optional<JsonMap>> startCheckout(std::shared_ptr<ApiService> service,
                                                  QString priceId) {
    // Both return URLs are the service base URL plus a fixed path, such as base +
    // "/payment-success".
    const QString base = service->baseUrl();
    co_return co_await service->createCheckoutSession(priceId,
                                                      base + QStringLiteral("/payment-cancel"),
                                                      base + QStringLiteral("/payment-success"));
}

} // namespace

ApiProvider::ApiProvider(std::shared_ptr<ApiService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {
    if (!service_)
        throw std::invalid_argument("ApiProvider needs the REST client");
}

template <typename Result>
QCoro::Task<Result> ApiProvider::_run(QString operation, Work<Result> work) {
    // A call made while another is pending returns an empty list or nullopt at once and leaves
    // errorMessage_ unchanged.
    if (isLoading_)
        co_return Result{};
    const QPointer<ApiProvider> self(this);
    // Copying the shared_ptr keeps the service alive across suspension even if the provider is
    // deleted.
    const std::shared_ptr<ApiService> service = service_;
    errorMessage_.reset();
    _setLoading(true);

    // The exception is stored and handled after the catch block because co_await is not allowed
    // inside a handler.
    std::exception_ptr failure;
    try {
        Result result = co_await work(service);
        if (self) {
            self->errorMessage_.reset();
            self->_setLoading(false);
        }
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::log(
        QStringLiteral("ApiProvider.%1 failed: %2\n").arg(operation, exceptionText(failure)) +
        traceAt());
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    if (self) {
        self->errorMessage_ = mapped.message();
        self->_setLoading(false);
    }
    // The result alone can't distinguish failure from an empty answer; callers check
    // errorMessage_.
    co_return Result{};
}

void ApiProvider::_setLoading(bool loading) {
    isLoading_ = loading;
    emit changed();
}

QCoro::Task<QList<Plan>> ApiProvider::getPlans() {
    return _run<QList<Plan>>(QStringLiteral("getPlans"), loadPlans);
}

QCoro::Task<std::optional<JsonMap>> ApiProvider::fetchUsage() {
    return _run<std::optional<JsonMap>>(QStringLiteral("fetchUsage"), loadUsage);
}

QCoro::Task<std::optional<User>> ApiProvider::fetchUser() {
    return _run<std::optional<User>>(QStringLiteral("fetchUser"), loadUser);
}

// Runs the same request as fetchUser under a separate operation name for logging.
QCoro::Task<std::optional<User>> ApiProvider::pollSubscription() {
    return _run<std::optional<User>>(QStringLiteral("pollSubscription"), loadUser);
}

QCoro::Task<std::optional<JsonMap>> ApiProvider::createCheckoutSession(QString priceId) {
    return _run<std::optional<JsonMap>>(
        QStringLiteral("createCheckoutSession"),
        [priceId](std::shared_ptr<ApiService> service) { return startCheckout(service, priceId); });
}

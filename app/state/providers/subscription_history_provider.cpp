/*
 * Loads the subscription history through the REST client and keeps it both as typed records and as
 * QVariant maps for QML. loadHistory follows the LoadingHolder protocol: it is dropped while
 * another load runs, parses every item before replacing the stored list, and passes any failure to
 * endLoad.
 */
#include "providers/subscription_history_provider.h"

#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

QList<UserSubscription> parseHistory(const std::vector<JsonMap>& items) {
    QList<UserSubscription> history;
    history.reserve(qsizetype(items.size()));
    try {
        for (const JsonMap& item : items)
            history.append(UserSubscription::fromJson(item));
    } catch (...) {
        AppLogger::log(
            "SubscriptionHistoryProvider.loadHistory failed to parse one subscription item: " +
            exceptionText(std::current_exception()) + QLatin1Char('\n') + traceAt());
        throw;
    }
    return history;
}

} // namespace

SubscriptionHistoryProvider::SubscriptionHistoryProvider(std::shared_ptr<ApiService> api,
                                                         QObject* parent)
    : LoadingHolder(parent), api_(std::move(api)) {
    if (!api_)
        throw std::invalid_argument("SubscriptionHistoryProvider needs the REST client");
}

QVariantList SubscriptionHistoryProvider::historyList() const {
    QVariantList list;
    list.reserve(history_.size());
    for (const UserSubscription& entry : history_) {
        // Each entry is dumped to JSON text and read back as a QJsonDocument, so QML sees the
        // member names toJson writes.
        const std::string text = entry.toJson().dump();
        list.append(
            QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().toVariantMap());
    }
    return list;
}

QCoro::Task<> SubscriptionHistoryProvider::loadHistory() {
    if (!beginLoad())
        co_return;
    const QPointer<SubscriptionHistoryProvider> self(this);
    // Copies the client pointer so it stays alive across the await even if the provider is
    // destroyed.
    const std::shared_ptr<ApiService> api = api_;
    std::exception_ptr failure;
    try {
        auto fetch = api->fetchSubscriptionHistory();
        const std::vector<JsonMap> items = co_await fetch;
        QList<UserSubscription> history = parseHistory(items);
        // Only a provider that still exists takes the parsed list; endLoad then gets a null
        // pointer and skips the state update.
        if (self)
            history_ = std::move(history);
    } catch (...) {
        failure = std::current_exception();
    }
    auto end =
        endLoad(self.data(), QStringLiteral("SubscriptionHistoryProvider.loadHistory"), failure);
    co_await end;
}

/*
 * Holds the account's usage totals. loadUsage runs only when beginLoad allows it, and it reads all
 * three counts from the answer. It writes them only if the holder still exists, then hands any
 * failure to endLoad.
 */
#include "providers/user_usage_provider.h"

#include "providers/usage/usage_numbers.h"

#include <stdexcept>

using usage_numbers::nonNegative;
using usage_numbers::Text;

UserUsageProvider::UserUsageProvider(std::shared_ptr<ApiService> api, QObject* parent)
    : LoadingHolder(parent), api_(std::move(api)) {
    if (!api_)
        throw std::invalid_argument("UserUsageProvider needs the REST client");
}

QCoro::Task<> UserUsageProvider::loadUsage() {
    if (!beginLoad())
        co_return;
    // The holder can be destroyed during the await. The QPointer guards the writes, and the local
    // copy keeps the REST client alive.
    const QPointer<UserUsageProvider> self(this);
    const std::shared_ptr<ApiService> api = api_;
    std::exception_ptr failure;
    try {
        auto fetch = api->fetchUserUsageTotal();
        const JsonMap answer = co_await fetch;
        // All three counts are parsed before any field is set, so a throw leaves the old values.
        // In the test, a bad download keeps 100.
        const qint64 download = nonNegative(answer, "download_bytes", Text::trimmed);
        const qint64 upload = nonNegative(answer, "upload_bytes", Text::trimmed);
        const qint64 devices = nonNegative(answer, "devices_count", Text::trimmed);
        if (self) {
            downloadBytes_ = download;
            uploadBytes_ = upload;
            devicesCount_ = devices;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    auto end = endLoad(self.data(), QStringLiteral("UserUsageProvider.loadUsage"), failure);
    co_await end;
}

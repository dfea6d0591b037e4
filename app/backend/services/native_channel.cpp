#include "services/native_channel.h"

#include <QCoroSignal>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <memory>
#include <variant>

using zuvo::channel::ChannelError;
using zuvo::channel::ChannelRegistry;
using zuvo::channel::MethodCall;
using zuvo::channel::MissingHandler;
using zuvo::channel::NotImplemented;
using zuvo::channel::Reply;

namespace {

ChannelRegistry* g_registry = nullptr;

QString missingText(const QString& method, const QString& channel) {
    return QStringLiteral("No implementation found for method %1 on channel %2")
        .arg(method, channel);
}

} // namespace

void NativeChannel::setRegistry(ChannelRegistry* registry) {
    g_registry = registry;
}

ChannelRegistry* NativeChannel::registry() {
    return g_registry;
}

NativeChannel::NativeChannel(QString name) : name_(std::move(name)) {}

QCoro::Task<nlohmann::json> NativeChannel::invokeMethod(QString method, nlohmann::json arguments,
                                                        std::chrono::milliseconds timeout) {
    ChannelRegistry* registry = g_registry;
    if (!registry)
        throw MissingPluginException(missingText(method, name_));
    const QString channel = name_;

    // The reply arrives on the channel thread. The promise carries it across threads, and the
    // watcher, living on this thread, resumes us here. A call that timed out has dropped its
    // watcher, so a late reply only fills a future nobody reads.
    auto promise = std::make_shared<QPromise<Reply>>();
    QFutureWatcher<Reply> watcher;
    watcher.setFuture(promise->future());
    promise->start();
    registry->invoke(channel.toStdString(), MethodCall{method.toStdString(), std::move(arguments)},
                     [promise](Reply reply) {
                         promise->addResult(std::move(reply));
                         promise->finish();
                     });

    if (!watcher.future().isFinished()) {
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, timeout);
        if (!finished)
            throw ChannelTimeoutException();
    }

    // A registry that dropped the call unanswered leaves no result; treat it as no handler.
    QFuture<Reply> future = watcher.future();
    if (future.resultCount() == 0)
        throw MissingPluginException(missingText(method, channel));
    Reply reply = future.takeResult();
    if (auto* value = std::get_if<nlohmann::json>(&reply))
        co_return std::move(*value);
    if (auto* error = std::get_if<ChannelError>(&reply)) {
        throw PlatformException(QString::fromStdString(error->code),
                                QString::fromStdString(error->message), std::move(error->details));
    }
    throw MissingPluginException(missingText(method, channel));
}

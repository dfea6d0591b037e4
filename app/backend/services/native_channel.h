#pragma once

#include "channel/method_channel.h"
#include "exceptions/channel_timeout_exception.h"
#include "exceptions/missing_plugin_exception.h"
#include "exceptions/platform_exception.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>

// The UI side of a native method channel. A call is handed to the channel thread of the
// native registry and the awaiting coroutine resumes on the GUI thread with the reply.
class NativeChannel {
public:
    // The registry the host program fills; tests install their own. Not owned.
    static void setRegistry(zuvo::channel::ChannelRegistry* registry);
    static zuvo::channel::ChannelRegistry* registry();

    explicit NativeChannel(QString name);

    const QString& name() const { return name_; }

    // Throws PlatformException, MissingPluginException or ChannelTimeoutException.
    QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json arguments,
                                             std::chrono::milliseconds timeout);

private:
    QString name_;
};

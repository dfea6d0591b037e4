#pragma once

#include "model/vpn_server.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A VPN server as QML reads it (VpnProvider.selectedServer, a servers screen card): what the
// views show of it, never its credentials. A view of no server has `valid` false and empty
// members, so `server.name` binds to "" without a check.
class ServerView {
    Q_GADGET
    QML_VALUE_TYPE(serverView)
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QString country READ country CONSTANT)
    Q_PROPERTY(QString flag READ flag CONSTANT)
    Q_PROPERTY(qint64 latency READ latency CONSTANT)
    Q_PROPERTY(QString serverPaymentType READ serverPaymentType CONSTANT)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(qint64 trafficUsed READ trafficUsed CONSTANT)
    Q_PROPERTY(qint64 trafficLimit READ trafficLimit CONSTANT)

public:
    ServerView() = default;
    explicit ServerView(VpnServer server) : server_(std::move(server)) {}
    explicit ServerView(std::optional<VpnServer> server) : server_(std::move(server)) {}

    // The record the view shows, for C++ code that a screen hands the view to.
    const std::optional<VpnServer>& record() const { return server_; }

    bool valid() const { return server_.has_value(); }
    qint64 id() const { return server_ ? server_->id : 0; }
    QString name() const { return server_ ? server_->name : QString(); }
    QString host() const { return server_ ? server_->host : QString(); }
    QString country() const { return server_ ? server_->country : QString(); }
    QString flag() const { return server_ ? server_->flag : QString(); }
    qint64 latency() const { return server_ ? server_->latency : 0; }
    QString serverPaymentType() const { return server_ ? server_->serverPaymentType : QString(); }
    bool available() const { return server_ && server_->available; }
    qint64 trafficUsed() const { return server_ ? server_->trafficUsed : 0; }
    qint64 trafficLimit() const { return server_ ? server_->trafficLimit : 0; }

    friend bool operator==(const ServerView&, const ServerView&) = default;

private:
    std::optional<VpnServer> server_;
};

#pragma once

#include "ui/admin/admin_page_controller.h"
#include "ui/admin/admin_server_list_model.h"

#include <QVariant>

// The servers tab: every server at once, in the backend's order, with creation, editing of
// every engine and provisioning field, and deletion.
class AdminServersController : public AdminPageController {
    Q_OBJECT
    QML_ELEMENT

public:
    // What a new server starts with, and what an unreadable number field sends.
    static constexpr qint64 kDefaultPort = 443;
    static constexpr qint64 kDefaultTrafficLimit = 10737418240; // 10 GiB

    explicit AdminServersController(QObject* parent = nullptr);

    QAbstractItemModel* entries() override { return &servers_; }
    const AdminServerListModel& servers() const { return servers_; }

    void start() override { loadServers(); }
    void reload() override { loadServers(); }
    Q_INVOKABLE void loadServers();
    QCoro::Task<> loadServersAsync();
    // Opens the server dialog: a new server without an id, else the server shown with it.
    Q_INVOKABLE void saveServer(const QVariant& serverId = {});
    // Asks first, naming the server.
    Q_INVOKABLE void deleteServer(qint64 serverId);
    void submitForm() override;

private:
    QCoro::Task<> _deleteServer(qint64 serverId, QString name);
    QCoro::Task<> _sendServer(std::optional<qint64> serverId);
    // The dialog's values as the backend takes them, every text trimmed and sent.
    JsonMap serverBody() const;

    AdminServerListModel servers_;
    bool dialogOpen_ = false;
    // The server of the open dialog; none for a new one.
    std::optional<qint64> dialogServerId_;
};

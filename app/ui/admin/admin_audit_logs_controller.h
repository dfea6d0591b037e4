#pragma once

#include "ui/admin/admin_audit_log_list_model.h"
#include "ui/admin/admin_paged_controller.h"

// The audit-log tab: the backend's audit log in the order it sends it, 20 entries a page. The
// actors of the entries are named after the 200 users with the highest ids, loaded once when
// the page is created; others by their id.
class AdminAuditLogsController : public AdminPagedController {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qint64 kNamedUsers = 200;

    explicit AdminAuditLogsController(QObject* parent = nullptr);

    QAbstractItemModel* entries() override { return &logs_; }
    const AdminAuditLogListModel& logs() const { return logs_; }

    void start() override;
    Q_INVOKABLE void loadLogs(qint64 page = 1);

protected:
    void loadPage(qint64 page) override { loadLogs(page); }

private:
    QCoro::Task<> _loadUserNames();

    AdminAuditLogListModel logs_;
};

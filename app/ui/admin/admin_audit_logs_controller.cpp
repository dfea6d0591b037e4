#include "ui/admin/admin_audit_logs_controller.h"

#include "utils/guarded_start.h"

AdminAuditLogsController::AdminAuditLogsController(QObject* parent)
    : AdminPagedController(parent), logs_(this) {}

void AdminAuditLogsController::loadLogs(qint64 page) {
    startGuarded(
        showPage(service().fetchAuditLogs(page), page, &logs_, "AdminAuditLogsPage.loadLogs"));
}

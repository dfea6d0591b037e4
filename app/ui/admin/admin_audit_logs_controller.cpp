/*
 * Runs the audit-log tab: start() loads the first page of entries and, alongside it, the names of
 * up to kNamedUsers users, each as its own guarded task. Arriving names go to the list model,
 * which retitles its rows; if they fail, userSentence reports it and actors read by their ids.
 * Paging reaches loadLogs through loadPage.
 */
#include "ui/admin/admin_audit_logs_controller.h"

#include "utils/guarded_start.h"

AdminAuditLogsController::AdminAuditLogsController(QObject* parent)
    : AdminPagedController(parent), logs_(this) {}

void AdminAuditLogsController::start() {
    loadLogs();
    startGuarded(_loadUserNames());
}

void AdminAuditLogsController::loadLogs(qint64 page) {
    startGuarded(
        showPage(service().fetchAuditLogs(page), page, &logs_, "AdminAuditLogsPage.loadLogs"));
}

QCoro::Task<> AdminAuditLogsController::_loadUserNames() {
    const QPointer<AdminAuditLogsController> self(this);
    std::exception_ptr failure;
    try {
        const AdminPage<AdminUser> page = co_await service().fetchUsers(1, kNamedUsers);
        // The controller may be gone after the await; then nothing is touched.
        if (!self)
            co_return;
        QHash<qint64, QString> names;
        names.reserve(static_cast<qsizetype>(page.items.size()));
        for (const AdminUser& user : page.items)
            names.insert(user.id, user.name);
        logs_.setUserNames(std::move(names));
    } catch (...) {
        failure = std::current_exception();
    }
    // The actors then read by their ids.
    if (failure && self)
        co_await userSentence(failure, "AdminAuditLogsPage.loadUserNames");
}

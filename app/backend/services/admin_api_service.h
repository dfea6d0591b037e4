#pragma once

#include "model/admin_audit_log.h"
#include "model/admin_device.h"
#include "model/admin_page.h"
#include "model/admin_plan.h"
#include "model/admin_user.h"
#include "model/admin_vpn_server.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

// The administration console's client for the backend's /api/admin/... endpoints. It sends the
// signed-in user's token through the process's session store; the backend decides who may call.
// Failures are ApiException (statuses, transport, undecodable answers) or ModelParseError (an
// answer of the wrong shape); a 401 ends the stored session. One serves every console page;
// always owned through std::shared_ptr (create()), and a running call keeps it alive.
class AdminApiService : public std::enable_shared_from_this<AdminApiService> {
public:
    // The backend has no deadline of its own here; this one only keeps a page from waiting for
    // ever on an answer that never comes.
    static constexpr std::chrono::milliseconds kRequestTimeout{30000};
    static constexpr qint64 kDefaultPageSize = 10;
    static constexpr qint64 kAuditLogsPerPage = 20;

    struct Options {
        // The process's backend client: its HTTP client and internet probe, with this
        // service's own time limit; required.
        std::shared_ptr<ApiClient> client;
        std::shared_ptr<AuthService> auth;      // the session store; required
        std::shared_ptr<SecureStorage> storage; // SecureStorage::shared() when null
        QString baseUrl;                        // the backend setting when empty
        std::chrono::milliseconds requestTimeout = kRequestTimeout;
    };

    static std::shared_ptr<AdminApiService> create(Options options);

    // Pages, newest first.
    QCoro::Task<AdminPage<AdminUser>> fetchUsers(qint64 page, qint64 pageSize = kDefaultPageSize,
                                                 QString search = {});
    QCoro::Task<AdminPage<AdminDevice>> fetchDevices(qint64 page, QString search = {});
    QCoro::Task<AdminPage<AdminPlan>>
    fetchPlans(qint64 page = 1, qint64 pageSize = kDefaultPageSize, QString search = {});
    QCoro::Task<AdminPage<AdminAuditLog>> fetchAuditLogs(qint64 page);
    // Every server at once.
    QCoro::Task<std::vector<AdminVpnServer>> fetchServers();

    QCoro::Task<AdminUser> createUser(JsonMap body);
    QCoro::Task<AdminUser> toggleUserActive(qint64 id);
    // The backend's answer as it came.
    QCoro::Task<JsonMap> assignPlanToUser(QString notes, qint64 planId, qint64 userId);

    QCoro::Task<AdminDevice> createDevice(JsonMap body);
    QCoro::Task<AdminDevice> updateDevice(qint64 id, JsonMap body);
    QCoro::Task<> deleteDevice(qint64 id);
    QCoro::Task<AdminDevice> resetDeviceTraffic(qint64 id);
    QCoro::Task<AdminDevice> attachUserToDevice(qint64 deviceId, qint64 userId);
    QCoro::Task<AdminDevice> detachUserFromDevice(qint64 deviceId);

    QCoro::Task<AdminVpnServer> createServer(JsonMap body);
    QCoro::Task<AdminVpnServer> updateServer(qint64 id, JsonMap body);
    QCoro::Task<> deleteServer(qint64 id);

    QCoro::Task<AdminPlan> createPlan(JsonMap body);
    QCoro::Task<AdminPlan> updatePlan(qint64 id, JsonMap body);
    QCoro::Task<> deletePlan(qint64 id);

    // A page object decoded: "data" (absent: no entries), "current_page" and "last_page"
    // (absent: 1). Throws ModelParseError when one of them, or an entry, has the wrong shape.
    static AdminPage<AdminUser> parseUsersPage(const JsonMap& page);
    static AdminPage<AdminDevice> parseDevicesPage(const JsonMap& page);
    static AdminPage<AdminPlan> parsePlansPage(const JsonMap& page);
    static AdminPage<AdminAuditLog> parseAuditLogsPage(const JsonMap& page);

private:
    explicit AdminApiService(Options options);

    using Query = QList<QPair<QString, QString>>;
    QCoro::Task<JsonMap> _getPaginated(QString path, Query query);
    QCoro::Task<JsonMap> _getList(QString path);
    QCoro::Task<JsonMap> _post(QString path, JsonMap body);
    QCoro::Task<JsonMap> _put(QString path, JsonMap body);
    QCoro::Task<> _delete(QString path);
    // The call, then its answer decoded as an object, as an array, or not at all.
    QCoro::Task<JsonMap> _object(ApiService::Endpoint endpoint);
    QCoro::Task<JsonMap> _array(ApiService::Endpoint endpoint);
    QCoro::Task<> _nothing(ApiService::Endpoint endpoint);

    std::shared_ptr<ApiService> api_;
};

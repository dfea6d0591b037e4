/*
 * Sends the administration console's requests to the backend's /api/admin endpoints and turns the
 * answers into page, record or server-list models. Each public method builds a path and, for
 * lists, a query, then hands them to one of _getPaginated, _getList, _post, _put or _delete. Those
 * fill in an ApiService::Endpoint with the HTTP method, the statuses that count as success and the
 * fallback failure sentence. _object, _array or _nothing then send the endpoint through the
 * private ApiService and decode the answer. pageOf, recordOf and serversOf map the decoded JSON
 * onto the model types. Every call goes through shared_from_this, so the object must be built by
 * create() and held by a std::shared_ptr.
 */
#include "services/admin_api_service.h"

#include "exceptions/api_exception.h"

#include <stdexcept>

namespace {

// The fallback sentence for every failed call except deletes; ApiService uses it when the backend
// gives no sentence of its own.
const QString kRequestFailed = QStringLiteral("Request failed.");
const QString kDeleteFailed = QStringLiteral("Delete failed.");
const QString kInvalidData = QStringLiteral("The server returned invalid data.");

// Lists succeed with 200 only, changes with any 2xx status.
const QList<int> kOkOnly{200};

// Built once, on the first call, as the 100 statuses 200 to 299, so a 201 or 204 from a change
// also counts as success.
const QList<int>& anySuccess() {
    static const QList<int> statuses = [] {
        QList<int> all;
        for (int status = 200; status < 300; ++status)
            all.append(status);
        return all;
    }();
    return statuses;
}

// The collection already starts with "/". For example, ("/api/admin/users", 7, "toggle-active")
// gives "/api/admin/users/7/toggle-active", and a null action gives "/api/admin/users/7".
QString itemPath(const char* collection, qint64 id, const char* action = nullptr) {
    QString path = QLatin1String(collection) + QLatin1Char('/') + QString::number(id);
    if (action)
        path += QLatin1Char('/') + QLatin1String(action);
    return path;
}

// The query of the searchable lists, in the order the backend documents.
QList<QPair<QString, QString>> listQuery(qint64 page, qint64 pageSize, const QString& search) {
    // An empty search is still sent, as "search=", because ApiService percent-encodes every pair.
    // Sorting is fixed to id, descending.
    return {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("pageSize"), QString::number(pageSize)},
            {QStringLiteral("search"), search},
            {QStringLiteral("sortBy"), QStringLiteral("id")},
            {QStringLiteral("sortDir"), QStringLiteral("desc")}};
}

// Takes the unstarted task by value and awaits it here. Failures of the request and
// ModelParseError from fromJson both reach whoever awaits the returned task.
template <typename Entry> QCoro::Task<AdminPage<Entry>> pageOf(QCoro::Task<JsonMap> answer) {
    const JsonMap page = co_await std::move(answer);
    co_return AdminPage<Entry>::fromJson(page);
}

template <typename Record> QCoro::Task<Record> recordOf(QCoro::Task<JsonMap> answer) {
    const JsonMap object = co_await std::move(answer);
    co_return Record::fromJson(object);
}

// The list is already known to be a JSON array (_array checks this), so iterating it visits its
// elements in order. One element of the wrong shape fails the whole list.
QCoro::Task<std::vector<AdminVpnServer>> serversOf(QCoro::Task<JsonMap> answer) {
    const JsonMap list = co_await std::move(answer);
    std::vector<AdminVpnServer> servers;
    servers.reserve(list.size());
    for (const JsonMap& server : list)
        servers.push_back(AdminVpnServer::fromJson(server));
    co_return servers;
}

} // namespace

// The constructor is private, so std::make_shared cannot reach it; the object is created with new
// and handed straight to a shared_ptr.
std::shared_ptr<AdminApiService> AdminApiService::create(Options options) {
    return std::shared_ptr<AdminApiService>(new AdminApiService(std::move(options)));
}

// Builds a client of its own that shares the process's HTTP client and internet probe but uses
// options.requestTimeout. That is 30 s by default, where ApiClient's default is 15 s. A null auth,
// a null storage or an empty baseUrl is handled by ApiService::create.
AdminApiService::AdminApiService(Options options) {
    if (!options.client)
        throw std::invalid_argument("AdminApiService needs the backend client");
    auto client = std::make_shared<ApiClient>(options.client->http(), options.requestTimeout,
                                              options.client->network());
    api_ = ApiService::create(
        {std::move(client), std::move(options.auth), options.storage, options.baseUrl});
}

// Not a coroutine: it returns the helper's task directly, and the path and query have already
// moved into that task's frame.
QCoro::Task<AdminPage<AdminUser>> AdminApiService::fetchUsers(qint64 page, qint64 pageSize,
                                                              QString search) {
    return pageOf<AdminUser>(
        _getPaginated(QStringLiteral("/api/admin/users"), listQuery(page, pageSize, search)));
}

// Unlike users and plans, the page size here is always kDefaultPageSize.
QCoro::Task<AdminPage<AdminDevice>> AdminApiService::fetchDevices(qint64 page, QString search) {
    return pageOf<AdminDevice>(_getPaginated(QStringLiteral("/api/admin/devices"),
                                             listQuery(page, kDefaultPageSize, search)));
}

QCoro::Task<AdminPage<AdminPlan>> AdminApiService::fetchPlans(qint64 page, qint64 pageSize,
                                                              QString search) {
    return pageOf<AdminPlan>(
        _getPaginated(QStringLiteral("/api/admin/plans"), listQuery(page, pageSize, search)));
}

// This endpoint takes per_page and page only, with no search or sort. Each page holds
// kAuditLogsPerPage, which is 20 entries.
QCoro::Task<AdminPage<AdminAuditLog>> AdminApiService::fetchAuditLogs(qint64 page) {
    return pageOf<AdminAuditLog>(
        _getPaginated(QStringLiteral("/api/admin/audit-logs/paginate-last"),
                      {{QStringLiteral("per_page"), QString::number(kAuditLogsPerPage)},
                       {QStringLiteral("page"), QString::number(page)}}));
}

// Every server in one unpaginated array; only a 200 counts as success.
QCoro::Task<std::vector<AdminVpnServer>> AdminApiService::fetchServers() {
    return serversOf(_getList(QStringLiteral("/api/admin/servers")));
}

QCoro::Task<AdminUser> AdminApiService::createUser(JsonMap body) {
    return recordOf<AdminUser>(_post(QStringLiteral("/api/admin/users"), std::move(body)));
}

// Sends an empty JSON object, so the POST body is "{}" rather than empty.
QCoro::Task<AdminUser> AdminApiService::toggleUserActive(qint64 id) {
    return recordOf<AdminUser>(
        _post(itemPath("/api/admin/users", id, "toggle-active"), JsonMap::object()));
}

// The status is always "active" and the notes go as UTF-8 text. The answer only has to be a JSON
// object; it is not mapped onto a model.
QCoro::Task<JsonMap> AdminApiService::assignPlanToUser(QString notes, qint64 planId,
                                                       qint64 userId) {
    return _post(itemPath("/api/admin/users", userId, "assign-plan"),
                 {{"plan_id", planId}, {"status", "active"}, {"notes", notes.toStdString()}});
}

QCoro::Task<AdminDevice> AdminApiService::createDevice(JsonMap body) {
    return recordOf<AdminDevice>(_post(QStringLiteral("/api/admin/devices"), std::move(body)));
}

QCoro::Task<AdminDevice> AdminApiService::updateDevice(qint64 id, JsonMap body) {
    return recordOf<AdminDevice>(_put(itemPath("/api/admin/devices", id), std::move(body)));
}

// The answer body is never read. Any 2xx succeeds; any other status fails with "Delete failed."
// unless the backend gives a sentence of its own.
QCoro::Task<> AdminApiService::deleteDevice(qint64 id) {
    return _delete(itemPath("/api/admin/devices", id));
}

QCoro::Task<AdminDevice> AdminApiService::resetDeviceTraffic(qint64 id) {
    return recordOf<AdminDevice>(
        _post(itemPath("/api/admin/devices", id, "reset-traffic"), JsonMap::object()));
}

// user_id goes as a JSON number, not a string.
QCoro::Task<AdminDevice> AdminApiService::attachUserToDevice(qint64 deviceId, qint64 userId) {
    return recordOf<AdminDevice>(
        _post(itemPath("/api/admin/devices", deviceId, "attach-user"), {{"user_id", userId}}));
}

QCoro::Task<AdminDevice> AdminApiService::detachUserFromDevice(qint64 deviceId) {
    return recordOf<AdminDevice>(
        _post(itemPath("/api/admin/devices", deviceId, "detach-user"), JsonMap::object()));
}

QCoro::Task<AdminVpnServer> AdminApiService::createServer(JsonMap body) {
    return recordOf<AdminVpnServer>(_post(QStringLiteral("/api/admin/servers"), std::move(body)));
}

QCoro::Task<AdminVpnServer> AdminApiService::updateServer(qint64 id, JsonMap body) {
    return recordOf<AdminVpnServer>(_put(itemPath("/api/admin/servers", id), std::move(body)));
}

QCoro::Task<> AdminApiService::deleteServer(qint64 id) {
    return _delete(itemPath("/api/admin/servers", id));
}

QCoro::Task<AdminPlan> AdminApiService::createPlan(JsonMap body) {
    return recordOf<AdminPlan>(_post(QStringLiteral("/api/admin/plans"), std::move(body)));
}

QCoro::Task<AdminPlan> AdminApiService::updatePlan(qint64 id, JsonMap body) {
    return recordOf<AdminPlan>(_put(itemPath("/api/admin/plans", id), std::move(body)));
}

QCoro::Task<> AdminApiService::deletePlan(qint64 id) {
    return _delete(itemPath("/api/admin/plans", id));
}

// The same decoding pageOf applies, for callers that already hold a decoded page object.
AdminPage<AdminUser> AdminApiService::parseUsersPage(const JsonMap& page) {
    return AdminPage<AdminUser>::fromJson(page);
}

AdminPage<AdminDevice> AdminApiService::parseDevicesPage(const JsonMap& page) {
    return AdminPage<AdminDevice>::fromJson(page);
}

AdminPage<AdminPlan> AdminApiService::parsePlansPage(const JsonMap& page) {
    return AdminPage<AdminPlan>::fromJson(page);
}

AdminPage<AdminAuditLog> AdminApiService::parseAuditLogsPage(const JsonMap& page) {
    return AdminPage<AdminAuditLog>::fromJson(page);
}

// The transport builds each call outside a coroutine: GCC 12 miscompiles braced temporaries in
// a co_await expression.
QCoro::Task<JsonMap> AdminApiService::_getPaginated(QString path, Query query) {
    // The braced fields are, in order: method, path, no body (so an empty body is sent), the
    // statuses that count as success, the fallback sentence and the query. Any status but 200
    // fails.
    return _object({"GET", std::move(path), {}, kOkOnly, kRequestFailed, std::move(query)});
}

QCoro::Task<JsonMap> AdminApiService::_getList(QString path) {
    // The same as a paginated GET but without a query, and the answer must be a bare array.
    return _array({"GET", std::move(path), {}, kOkOnly, kRequestFailed});
}

QCoro::Task<JsonMap> AdminApiService::_post(QString path, JsonMap body) {
    // Any 2xx is success, so a 201 Created from a create call is accepted.
    return _object({"POST", std::move(path), std::move(body), anySuccess(), kRequestFailed});
}

QCoro::Task<JsonMap> AdminApiService::_put(QString path, JsonMap body) {
    return _object({"PUT", std::move(path), std::move(body), anySuccess(), kRequestFailed});
}

QCoro::Task<> AdminApiService::_delete(QString path) {
    // Uses the delete sentence as its fallback; nothing is decoded.
    return _nothing({"DELETE", std::move(path), {}, anySuccess(), kDeleteFailed});
}

QCoro::Task<JsonMap> AdminApiService::_object(ApiService::Endpoint endpoint) {
    // The shared copy keeps the service, and with it api_, alive while the coroutine is suspended,
    // even if the caller drops its last pointer.
    const auto self = shared_from_this();
    const ApiResponse response = co_await self->api_->send(std::move(endpoint));
    co_return ApiService::decodeObject(response);
}

QCoro::Task<JsonMap> AdminApiService::_array(ApiService::Endpoint endpoint) {
    const auto self = shared_from_this();
    const ApiResponse response = co_await self->api_->send(std::move(endpoint));
    // decodeJson has already rejected empty, oversized and non-JSON bodies. An object such as
    // {"data":[...]} is rejected here, and the error carries the HTTP status.
    JsonMap list = ApiService::decodeJson(response);
    if (!list.is_array())
        throw ApiException(ApiErrorType::malformedResponse, kInvalidData, response.statusCode);
    co_return list;
}

QCoro::Task<> AdminApiService::_nothing(ApiService::Endpoint endpoint) {
    const auto self = shared_from_this();
    // The response is thrown away: send has already cleared the session on a 401 and turned any
    // status outside the success list into an exception.
    co_await self->api_->send(std::move(endpoint));
}

/*
 * Drives the servers tab: one fetch brings every server, and a load overtaken by a newer one is
 * dropped. The dialog's fields come from a static table whose rows each point at the server member
 * they show, filled from a listed server or from defaults for a new one. Submitting builds a JSON
 * body from the form's keys and creates or updates; creation and deletion fetch the whole list
 * again, while an update replaces only the returned server's row.
 */
#include "ui/admin/admin_servers_controller.h"

#include "utils/guarded_start.h"

namespace {

// kPaid is the value the choice stores and is compared against; any other value reads and sends as
// free.
const QString kFree = QStringLiteral("free");
const QString kPaid = QStringLiteral("paid");

using Kind = AdminForm::Kind;

// The dialog's rows, top to bottom: the body member, its label, its kind, the record's value.
struct ServerRow {
    const char* key;
    const char* label;
    Kind kind;
    // Each row sets at most one of these member pointers, matching the member's type; a row with
    // none is the payment-type choice, which fieldFor fills itself.
    QString AdminVpnServer::*text = nullptr;
    qint64 AdminVpnServer::*number = nullptr;
    bool AdminVpnServer::*flag = nullptr;
    std::optional<QString> AdminVpnServer::*optionalText = nullptr;
};

const std::vector<ServerRow>& serverRows() {
    using S = AdminVpnServer;
    // Built once on first use; the rows' order is the order of the dialog's fields, and the
    // available row has no translation key.
    static const std::vector<ServerRow> rows{
        {"name", "common.name", Kind::Text, &S::name},
        {"host", "admin.servers.host", Kind::Text, &S::host},
        {"port", "admin.servers.port", Kind::Number, nullptr, &S::port},
        {"type", "admin.servers.type", Kind::Text, &S::type},
        {"cert_domain", "admin.servers.cert_domain", Kind::Text, &S::certDomain},
        {"fingerprint", "admin.servers.fingerprint", Kind::Text, &S::fingerprint},
        {"public_key", "admin.servers.public_key", Kind::Text, &S::publicKey},
        {"short_id", "admin.servers.short_id", Kind::Text, &S::shortId},
        {"notes", "common.notes", Kind::Text, &S::notes},
        {"country", "admin.servers.country", Kind::Text, &S::country},
        {"flag", "admin.servers.flag", Kind::Text, &S::flag},
        {"server_Payment_type", "admin.servers.payment_type", Kind::Choice},
        {"public", "admin.servers.public", Kind::Switch, nullptr, nullptr, &S::isPublic},
        {"traffic_used", "admin.servers.traffic_used", Kind::Number, nullptr, &S::trafficUsed},
        {"traffic_limit", "admin.servers.traffic_limit", Kind::Number, nullptr, &S::trafficLimit},
        // "Available" is English in every language.
        {"available", nullptr, Kind::Switch, nullptr, nullptr, &S::available},
        {"sni", "admin.servers.sni", Kind::Text, &S::sni},
        {"uuid", "admin.servers.uuid", Kind::Text, nullptr, nullptr, nullptr, &S::uuid},
        {"ptype", "admin.servers.protocol_type", Kind::Text, &S::pType},
        {"security", "admin.servers.security", Kind::Text, &S::security},
        {"flow", "admin.servers.flow", Kind::Text, &S::flow},
        {"encryption", "admin.servers.encryption", Kind::Text, &S::encryption},
        {"ssh_bin", "admin.servers.ssh_bin", Kind::Text, &S::sshBin},
        {"ssh_user", "admin.servers.ssh_user", Kind::Text, &S::sshUser},
        {"ssh_key", "admin.servers.ssh_key", Kind::Text, &S::sshKey},
        {"ssh_config_path", "admin.servers.ssh_config_path", Kind::Text, &S::sshConfigPath},
        {"xray_bin_path", "admin.servers.xray_bin_path", Kind::Text, &S::xrayBinPath},
        {"xray_stats_server", "admin.servers.xray_stats_server", Kind::Text, &S::xrayStatsServer},
        {"ssh_timeout", "admin.servers.ssh_timeout", Kind::Text, &S::sshTimeout},
    };
    return rows;
}

// The dialog's values for a new server.
AdminVpnServer newServer() {
    AdminVpnServer server;
    // Port 443, free, public, available and a 10 GiB limit are what a new server's dialog starts
    // with.
    server.port = AdminServersController::kDefaultPort;
    server.serverPaymentType = kFree;
    server.isPublic = true;
    server.trafficLimit = AdminServersController::kDefaultTrafficLimit;
    server.available = true;
    return server;
}

AdminForm::Field fieldFor(const ServerRow& row, const AdminVpnServer& server) {
    // A row without a translation key gets the fixed English label.
    AdminForm::Field field{.key = row.key,
                           .label = row.label ? qtTrId(row.label) : QStringLiteral("Available"),
                           .kind = row.kind};
    if (row.text) {
        field.text = server.*row.text;
    } else if (row.number) {
        field.text = QString::number(server.*row.number);
        // Traffic is entered in bytes, as the backend takes it; the hint reads it.
        if (row.number != &AdminVpnServer::port)
            field.hint = AdminForm::Hint::Bytes;
    } else if (row.flag) {
        field.checked = server.*row.flag;
    } else if (row.optionalText) {
        field.text = (server.*row.optionalText).value_or(QString());
    } else {
        field.choices = {{qtTrId("admin.servers.payment_free"), kFree},
                         {qtTrId("admin.servers.payment_paid"), kPaid}};
        // Any other stored payment type is saved as "free": the drop-down shows that.
        field.choice = server.serverPaymentType == kPaid ? 1 : 0;
    }
    return field;
}

// How the server is named to the user: its name, its id without one.
QString nameOf(const AdminVpnServer& server) {
    // A name of only spaces counts as none; example: id 12 with a blank name gives "#12".
    return server.name.trimmed().isEmpty() ? QStringLiteral("#") + QString::number(server.id)
                                           : server.name;
}

} // namespace

AdminServersController::AdminServersController(QObject* parent)
    : AdminPageController(parent), servers_(this) {}

void AdminServersController::loadServers() {
    startGuarded(loadServersAsync());
}

QCoro::Task<> AdminServersController::loadServersAsync() {
    const QPointer<AdminServersController> self(this);
    const quint64 load = beginLoad();
    // Empty until the fetch succeeds; the failure is caught here so the controller's existence can
    // be checked before it is handled.
    std::optional<std::vector<AdminVpnServer>> servers;
    std::exception_ptr failure;
    try {
        servers = co_await service().fetchServers();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await failLoad(load, failure, "AdminServersPage.loadServers");
        co_return;
    }
    // A success from a load that a newer one has overtaken is dropped, so it cannot overwrite the
    // newer list.
    if (!isLatestLoad(load))
        co_return;
    // The whole list is replaced; with no paging there is no past-the-end case.
    servers_.replaceAll(std::move(*servers));
    finishLoad(load);
}

void AdminServersController::saveServer(const QVariant& serverId) {
    const AdminVpnServer* server =
        serverId.isNull() ? nullptr : servers_.find(serverId.toLongLong());
    if (!serverId.isNull() && !server)
        return;
    dialogOpen_ = true;
    dialogServerId_ = server ? std::optional<qint64>(server->id) : std::nullopt;
    const AdminVpnServer shown = server ? *server : newServer();
    std::vector<AdminForm::Field> fields;
    fields.reserve(serverRows().size());
    for (const ServerRow& row : serverRows())
        fields.push_back(fieldFor(row, shown));
    form_.reset(qtTrId(server ? "admin.servers.edit_title" : "admin.servers.create_title"),
                qtTrId("common.save"), std::move(fields));
    emit formRequested();
}

void AdminServersController::deleteServer(qint64 serverId) {
    const AdminVpnServer* server = servers_.find(serverId);
    // A server whose change already runs is not asked about again, so repeated presses cannot
    // stack deletions.
    if (!server || servers_.isPending(serverId))
        return;
    const QString name = nameOf(*server);
    // The name is taken now and captured, so the success message can still name the server once
    // its row is gone.
    askFirst(qtTrId("admin.confirm.delete_server").arg(name), qtTrId("admin.confirm.cannot_undo"),
             qtTrId("admin.confirm.delete"),
             [this, serverId, name] { return _deleteServer(serverId, name); });
}

QCoro::Task<> AdminServersController::_deleteServer(qint64 serverId, QString name) {
    const QPointer<AdminServersController> self(this);
    const Outcome<void> deleted =
        co_await act([this, serverId] { return service().deleteServer(serverId); }, &servers_,
                     serverId, "AdminServersPage.deleteServer");
    if (!self || !deleted)
        co_return;
    emit actionSucceeded(qtTrId("admin.done.server_deleted").arg(name));
    // The whole list is fetched again rather than the row removed locally.
    loadServers();
}

void AdminServersController::submitForm() {
    if (form_.busy() || !dialogOpen_)
        return;
    // The id goes by value, so the request targets this dialog's server even if another dialog
    // opens meanwhile.
    startGuarded(_sendServer(dialogServerId_));
}

JsonMap AdminServersController::serverBody() const {
    // Every text is trimmed before it is sent; an all-blank field sends an empty string.
    const auto text = [this](const char* key) {
        return form_.text(key).trimmed().toStdString();
    };
    JsonMap body = JsonMap::object();
    body["name"] = text("name");
    body["host"] = text("host");
    // An unreadable port sends 443, an unreadable traffic limit 10737418240 and unreadable traffic
    // used 0.
    body["port"] = form_.number("port", kDefaultPort);
    // These keys repeat those of serverRows; a row added there sends nothing until its key is
    // listed here too.
    for (const char* key : {"type", "cert_domain", "fingerprint", "public_key", "short_id", "notes",
                            "country", "flag"})
        body[key] = text(key);
    // Only the choice value "paid" sends paid; anything else sends free.
    body["server_Payment_type"] =
        form_.choice("server_Payment_type").toString() == kPaid ? "paid" : "free";
    body["public"] = form_.checked("public");
    body["traffic_used"] = form_.number("traffic_used", 0);
    body["traffic_limit"] = form_.number("traffic_limit", kDefaultTrafficLimit);
    body["available"] = form_.checked("available");
    for (const char* key :
         {"sni", "uuid", "ptype", "security", "flow", "encryption", "ssh_bin", "ssh_user",
          "ssh_key", "ssh_config_path", "xray_bin_path", "xray_stats_server"})
        body[key] = text(key);
    // The dialog has one field for both flows: the engine's and the provisioning one.
    body["ssh_vless_flow"] = text("flow");
    // The timeout is a text field and goes out as a string, not a number.
    body["ssh_timeout"] = text("ssh_timeout");
    return body;
}

QCoro::Task<> AdminServersController::_sendServer(std::optional<qint64> serverId) {
    // Built before the first await, the body holds the values the dialog had at submission.
    JsonMap body = serverBody();
    const QPointer<AdminServersController> self(this);
    if (!serverId) {
        const Outcome<AdminVpnServer> created = co_await sendForm(
            service().createServer(std::move(body)), "AdminServersPage.saveServer");
        if (!self || !created)
            co_return;
        emit actionSucceeded(qtTrId("admin.done.server_created").arg(nameOf(*created)));
        // A created server is not added locally; the whole list is fetched again to show it in the
        // backend's order.
        loadServers();
        co_return;
    }
    Outcome<AdminVpnServer> updated = co_await sendForm(
        service().updateServer(*serverId, std::move(body)), "AdminServersPage.saveServer");
    if (!self || !updated)
        co_return;
    const QString name = nameOf(*updated);
    // Only the returned server's row changes; if it left the list meanwhile, replace does nothing
    // and the message still shows.
    servers_.replace(std::move(*updated));
    emit actionSucceeded(qtTrId("admin.done.server_saved").arg(name));
}

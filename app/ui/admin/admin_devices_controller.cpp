/*
 * Runs the devices tab: it loads a page of devices filtered by the search text, and the first
 * kUserChoices users that the create, edit and attach dialogs offer as owners. saveDevice and
 * attachDetachDeviceUser open a dialog by recording its kind in dialog_ and the device in
 * dialogDevice_, filling form_ and emitting formRequested; submitForm reads these back to choose
 * what to send. Deleting and resetting traffic are asked first and run through act, while
 * detaching runs at once. A changed device replaces its row in place, while a creation or a
 * deletion reloads the page.
 */
#include "ui/admin/admin_devices_controller.h"

#include "utils/guarded_start.h"

namespace {

QString userChoiceText(const AdminUser& user) {
    // Reads as "name (email)" in the owner choices.
    return user.name + QStringLiteral(" (") + user.email + QLatin1Char(')');
}

// How the device is named to the user: its identifier, its id without one.
QString nameOf(const AdminDevice& device) {
    // A blank identifier falls back to the id, e.g. "#14".
    return device.deviceUid.trimmed().isEmpty() ? QStringLiteral("#") + QString::number(device.id)
                                                : device.deviceUid;
}

} // namespace

AdminDevicesController::AdminDevicesController(QObject* parent)
    : AdminPagedController(parent), devices_(this) {}

void AdminDevicesController::start() {
    loadDevices();
    // Both loads start together, neither waiting on the other.
    loadUsers();
}

void AdminDevicesController::loadDevices(qint64 page) {
    startGuarded(showPage(service().fetchDevices(page, search()), page, &devices_,
                          "AdminDevicesPage.loadDevices"));
}

void AdminDevicesController::loadUsers() {
    startGuarded(loadUsersAsync());
}

QCoro::Task<> AdminDevicesController::loadUsersAsync() {
    const QPointer<AdminDevicesController> self(this);
    std::exception_ptr failure;
    try {
        AdminPage<AdminUser> page = co_await service().fetchUsers(1, kUserChoices);
        // The page of users is dropped if the controller is gone by the time it arrives.
        if (!self)
            co_return;
        users_ = std::move(page.items);
        // Set only on success, so after a failure each dialog that opens loads the users again.
        usersLoaded_ = true;
        // Refreshes the owner choices of the form, so a dialog opened before the users arrived
        // gains them.
        form_.setChoices("user_id", dialogUserChoices());
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialogs offer no users then; opening one tries again.
    if (failure && self)
        co_await userSentence(failure, "AdminDevicesPage.loadUsers");
}

void AdminDevicesController::saveDevice(const QVariant& deviceId) {
    // A null id opens the create dialog; an id not on the current page opens nothing.
    const AdminDevice* device = deviceId.isNull() ? nullptr : devices_.find(deviceId.toLongLong());
    if (!deviceId.isNull() && !device)
        return;
    // The dialog still opens at once with whatever users are loaded; setChoices updates it when
    // more arrive.
    if (!usersLoaded_)
        loadUsers();
    // dialog_ and dialogDevice_ must be set before dialogUserChoices runs: they decide whether "no
    // user" is offered and whether the device's own owner is added when it is not among the loaded
    // users.
    dialog_ = device ? Dialog::editDevice : Dialog::createDevice;
    // A copy, so the open dialog does not rely on the row staying in devices_.
    dialogDevice_ = device ? std::optional<AdminDevice>(*device) : std::nullopt;
    AdminDevice shown;
    if (device)
        shown = *device;
    else
        shown.active = true;

    std::vector<AdminForm::Field> fields;
    fields.push_back({.key = "device_uid",
                      .label = qtTrId("admin.devices.device_uid"),
                      .text = shown.deviceUid});
    fields.push_back({.key = "user_id",
                      .label = qtTrId("admin.devices.user"),
                      .kind = AdminForm::Kind::Choice,
                      .choices = dialogUserChoices(),
                      .choice = 0});
    fields.push_back({.key = "platform",
                      .label = qtTrId("admin.devices.platform"),
                      .text = shown.platform.value_or(kDefaultPlatform)});
    fields.push_back({.key = "xray_client_uuid",
                      .label = qtTrId("admin.devices.xray_client_uuid"),
                      .text = shown.xrayClientUuid.value_or(QString())});
    fields.push_back({.key = "xray_email",
                      .label = qtTrId("admin.devices.xray_email"),
                      .text = shown.xrayEmail.value_or(QString())});
    fields.push_back({.key = "download_bytes",
                      .label = qtTrId("admin.devices.download_bytes"),
                      .kind = AdminForm::Kind::Number,
                      .text = QString::number(shown.downloadBytes),
                      .hint = AdminForm::Hint::Bytes});
    fields.push_back({.key = "upload_bytes",
                      .label = qtTrId("admin.devices.upload_bytes"),
                      .kind = AdminForm::Kind::Number,
                      .text = QString::number(shown.uploadBytes),
                      .hint = AdminForm::Hint::Bytes});
    fields.push_back({.key = "last_seen_at",
                      .label = qtTrId("admin.devices.last_seen_at"),
                      .text = shown.lastSeenAt.value_or(QString()),
                      .hint = AdminForm::Hint::Time});
    fields.push_back({.key = "active",
                      .label = qtTrId("admin.devices.active"),
                      .kind = AdminForm::Kind::Switch,
                      .checked = shown.active});
    form_.reset(qtTrId(device ? "admin.devices.edit_title" : "admin.devices.create_title"),
                qtTrId("common.save"), std::move(fields));
    // Selects the device's owner by id once the form holds its fields; without an owner the choice
    // stays on "no user".
    if (shown.userId)
        form_.choose("user_id", *shown.userId);
    emit formRequested();
}

void AdminDevicesController::deleteDevice(qint64 deviceId) {
    const AdminDevice* device = devices_.find(deviceId);
    // An unknown device, or one with a change already running, is ignored, so a repeated press
    // does nothing.
    if (!device || devices_.isPending(deviceId))
        return;
    // The name is taken now, since after the deletion the row may be gone.
    const QString name = nameOf(*device);
    askFirst(qtTrId("admin.confirm.delete_device").arg(name), qtTrId("admin.confirm.cannot_undo"),
             qtTrId("admin.confirm.delete"),
             [this, deviceId, name] { return _deleteDevice(deviceId, name); });
}

QCoro::Task<> AdminDevicesController::_deleteDevice(qint64 deviceId, QString name) {
    const QPointer<AdminDevicesController> self(this);
    const Outcome<void> deleted =
        co_await act([this, deviceId] { return service().deleteDevice(deviceId); }, &devices_,
                     deviceId, "AdminDevicesPage.deleteDevice");
    if (!self || !deleted)
        co_return;
    emit actionSucceeded(qtTrId("admin.done.device_deleted").arg(name));
    // The page is reloaded so the deleted row leaves it and the page refills.
    reload();
}

void AdminDevicesController::resetTraffic(qint64 deviceId) {
    const AdminDevice* device = devices_.find(deviceId);
    if (!device || devices_.isPending(deviceId))
        return;
    askFirst(qtTrId("admin.confirm.reset_traffic").arg(nameOf(*device)),
             qtTrId("admin.confirm.reset_traffic_text"), qtTrId("admin.confirm.reset"),
             [this, deviceId] {
                 return _changeDevice(
                     [this, deviceId] { return service().resetDeviceTraffic(deviceId); }, deviceId,
                     "AdminDevicesPage.resetTraffic", "admin.done.traffic_reset");
             });
}

void AdminDevicesController::attachDetachDeviceUser(qint64 deviceId) {
    const AdminDevice* device = devices_.find(deviceId);
    if (!device || devices_.isPending(deviceId))
        return;
    // A device with an owner is detached at once, without a question; one without an owner opens
    // the attach dialog.
    if (device->userId) {
        startGuarded(_changeDevice(
            [this, deviceId] { return service().detachUserFromDevice(deviceId); }, deviceId,
            "AdminDevicesPage.attachDetachDeviceUser", "admin.done.user_detached"));
        return;
    }
    if (!usersLoaded_)
        loadUsers();
    dialog_ = Dialog::attachUser;
    dialogDevice_ = *device;
    std::vector<AdminForm::Field> fields;
    fields.push_back({.key = "user_id",
                      .label = qtTrId("admin.devices.user"),
                      .kind = AdminForm::Kind::Choice,
                      .choices = dialogUserChoices(),
                      .required = true});
    form_.reset(qtTrId("admin.devices.attach_title"), qtTrId("admin.devices.attach"),
                std::move(fields));
    emit formRequested();
}

QCoro::Task<>
AdminDevicesController::_changeDevice(std::function<QCoro::Task<AdminDevice>()> makeRequest,
                                      qint64 deviceId, const char* where, const char* done) {
    const QPointer<AdminDevicesController> self(this);
    Outcome<AdminDevice> device = co_await act(std::move(makeRequest), &devices_, deviceId, where);
    if (!self || !device)
        co_return;
    // The name comes from the device as returned, before it is moved into the list.
    const QString name = nameOf(*device);
    devices_.replace(std::move(*device));
    emit actionSucceeded(qtTrId(done).arg(name));
}

void AdminDevicesController::submitForm() {
    // A submit while the form is busy, or with no dialog open, is ignored.
    if (form_.busy() || dialog_ == Dialog::none)
        return;
    // A create dialog has no device, so its id is 0 and _sendDevice does not use it.
    const qint64 deviceId = dialogDevice_ ? dialogDevice_->id : 0;
    if (dialog_ == Dialog::attachUser)
        startGuarded(_sendAttachment(deviceId));
    else
        startGuarded(_sendDevice(dialog_, deviceId));
}

QCoro::Task<> AdminDevicesController::_sendDevice(Dialog dialog, qint64 deviceId) {
    const QVariant userId = form_.choice("user_id");
    JsonMap body = JsonMap::object();
    body["device_uid"] = form_.text("device_uid").trimmed().toStdString();
    // "No user" sends a JSON null, clearing the owner.
    body["user_id"] = userId.isNull() ? JsonMap() : JsonMap(userId.toLongLong());
    body["platform"] = form_.text("platform").trimmed().toStdString();
    body["xray_client_uuid"] = form_.text("xray_client_uuid").trimmed().toStdString();
    body["xray_email"] = form_.text("xray_email").trimmed().toStdString();
    // An empty or unreadable number is sent as 0.
    body["download_bytes"] = form_.number("download_bytes", 0);
    body["upload_bytes"] = form_.number("upload_bytes", 0);
    body["last_seen_at"] = form_.text("last_seen_at").trimmed().toStdString();
    body["active"] = form_.checked("active");

    const QPointer<AdminDevicesController> self(this);
    if (dialog == Dialog::createDevice) {
        const Outcome<AdminDevice> created = co_await sendForm(
            service().createDevice(std::move(body)), "AdminDevicesPage.saveDevice");
        if (!self || !created)
            co_return;
        emit actionSucceeded(qtTrId("admin.done.device_created").arg(nameOf(*created)));
        // A created device may belong anywhere in the list, so the page is reloaded rather than
        // patched.
        reload();
        co_return;
    }
    Outcome<AdminDevice> updated = co_await sendForm(
        service().updateDevice(deviceId, std::move(body)), "AdminDevicesPage.saveDevice");
    if (!self || !updated)
        co_return;
    const QString name = nameOf(*updated);
    devices_.replace(std::move(*updated));
    emit actionSucceeded(qtTrId("admin.done.device_saved").arg(name));
}

QCoro::Task<> AdminDevicesController::_sendAttachment(qint64 deviceId) {
    const QVariant userId = form_.choice("user_id");
    // Without a chosen user nothing is sent.
    if (userId.isNull())
        co_return;
    const QPointer<AdminDevicesController> self(this);
    Outcome<AdminDevice> device =
        co_await sendForm(service().attachUserToDevice(deviceId, userId.toLongLong()),
                          "AdminDevicesPage.attachDetachDeviceUser");
    if (!self || !device)
        co_return;
    const QString name = nameOf(*device);
    devices_.replace(std::move(*device));
    emit actionSucceeded(qtTrId("admin.done.user_attached").arg(name));
}

std::vector<AdminForm::Choice> AdminDevicesController::dialogUserChoices() const {
    std::vector<AdminForm::Choice> choices;
    // Room for the "no user" entry and for the device's own owner when it is not among the loaded
    // users.
    choices.reserve(users_.size() + 2);
    if (dialog_ != Dialog::attachUser)
        choices.push_back({qtTrId("admin.devices.no_user"), QVariant()});
    for (const AdminUser& user : users_)
        choices.push_back({userChoiceText(user), user.id});
    // A user beyond the ones loaded is still the device's: offered by the name the device
    // shows and the id.
    const std::optional<qint64> userId = dialogDevice_ ? dialogDevice_->userId : std::nullopt;
    if (userId && std::none_of(users_.cbegin(), users_.cend(),
                               [&](const AdminUser& user) { return user.id == *userId; }))
        choices.push_back({dialogDevice_->userName.value_or(QString()) + QStringLiteral(" (#") +
                               QString::number(*userId) + QLatin1Char(')'),
                           *userId});
    return choices;
}

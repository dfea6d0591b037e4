/*
 * Maps each device of the page onto the roles its card reads: fixed English lines built from the
 * device's fields, byte counts formatted by fmtBytes, and the last-seen time paired with its local
 * form. kPendingRole passes on the list's pending state for the device.
 */
#include "ui/admin/admin_device_list_model.h"

#include "ui/admin/admin_value_hints.h"
#include "ui/admin/fmt_bytes.h"

namespace {

QString details(const AdminDevice& device) {
    // A missing platform or engine account reads "-", and a device without a user reads "No User".
    return device.platform.value_or(QStringLiteral("-")) + QStringLiteral(" · User: ") +
           device.userName.value_or(QStringLiteral("No User")) + QStringLiteral(" · Xray: ") +
           device.xrayEmail.value_or(QStringLiteral("-"));
}

QString lastSeenLine(const AdminDevice& device) {
    // A device never seen gets an empty line.
    if (!device.lastSeenAt)
        return {};
    const QString local = admin_hints::localTime(*device.lastSeenAt);
    // The local time is added in parentheses only when one can be formed from the time as sent.
    return QStringLiteral("Last seen: ") + *device.lastSeenAt +
           (local.isEmpty() ? QString() : QStringLiteral(" (") + local + QLatin1Char(')'));
}

} // namespace

QVariant AdminDeviceListModel::data(const QModelIndex& index, int role) const {
    const AdminDevice* device = at(index.row());
    if (!device)
        return {};
    switch (role) {
    case kPendingRole:
        return isPending(*device);
    case IdRole:
        return device->id;
    case DeviceUidRole:
        return device->deviceUid;
    case DetailsRole:
        return details(*device);
    case DownLineRole:
        return QStringLiteral("Down: ") + fmtBytes(device->downloadBytes);
    case UpLineRole:
        return QStringLiteral("Up: ") + fmtBytes(device->uploadBytes);
    case LastSeenLineRole:
        return lastSeenLine(*device);
    case ActiveLineRole:
        return QStringLiteral("Is Active: ") +
               (device->active ? QStringLiteral("Yes") : QStringLiteral("No"));
    case HasUserRole:
        // True whenever a user id is present, whatever its value.
        return device->userId.has_value();
    case ActiveRole:
        return device->active;
    case StateRole:
        // An active device gets no state text; an inactive one gets "Inactive".
        return device->active ? QString() : QStringLiteral("Inactive");
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminDeviceListModel::roleNames() const {
    return {{kPendingRole, "pending"},
            {IdRole, "deviceId"},
            {DeviceUidRole, "deviceUid"},
            {DetailsRole, "details"},
            {DownLineRole, "downLine"},
            {UpLineRole, "upLine"},
            {LastSeenLineRole, "lastSeenLine"},
            {ActiveLineRole, "activeLine"},
            {HasUserRole, "hasUser"},
            {ActiveRole, "active"},
            {StateRole, "stateText"}};
}

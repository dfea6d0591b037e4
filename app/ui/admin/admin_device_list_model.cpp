#include "ui/admin/admin_device_list_model.h"

#include "ui/admin/fmt_bytes.h"

namespace {

QString details(const AdminDevice& device) {
    return device.platform.value_or(QStringLiteral("-")) + QStringLiteral("\nUser: ") +
           device.userName.value_or(QStringLiteral("No User")) + QStringLiteral("\nXray: ") +
           device.xrayEmail.value_or(QStringLiteral("-"));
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
        return device->lastSeenAt ? QStringLiteral("Last seen: ") + *device->lastSeenAt : QString();
    case ActiveLineRole:
        return QStringLiteral("Is Active: ") +
               (device->active ? QStringLiteral("Yes") : QStringLiteral("No"));
    case HasUserRole:
        return device->userId.has_value();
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
            {HasUserRole, "hasUser"}};
}

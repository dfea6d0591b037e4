#pragma once

#include "model/admin_device.h"
#include "ui/admin/admin_record_list.h"

// The devices of one page as the devices tab shows them: one card each, in English in every
// language.
class AdminDeviceListModel : public AdminRecordList<AdminDevice> {
public:
    enum Role {
        IdRole = kPendingRole + 1,
        DeviceUidRole,
        DetailsRole,      // platform · attached user · engine account
        DownLineRole,     // "Down: 1.50 GB"
        UpLineRole,       // "Up: 12.00 MB"
        LastSeenLineRole, // "Last seen: <as sent> (<local time>)", empty when never seen
        ActiveLineRole,   // "Is Active: Yes"
        HasUserRole,
        ActiveRole,
        StateRole, // "Inactive" for a device that may not connect, else ""
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

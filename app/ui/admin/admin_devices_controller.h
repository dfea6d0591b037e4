#pragma once

#include "model/admin_user.h"
#include "ui/admin/admin_device_list_model.h"
#include "ui/admin/admin_paged_controller.h"

#include <QVariant>

// The devices tab: devices page by page with search, creating and editing one, attaching and
// detaching its user, resetting its counters and deleting it. The users offered in its
// dialogs are the 200 with the highest ids, loaded once when the page is created.
class AdminDevicesController : public AdminPagedController {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qint64 kUserChoices = 200;
    // The platform of a new device, and of one edited that has none.
    static inline const QString kDefaultPlatform = QStringLiteral("android");

    explicit AdminDevicesController(QObject* parent = nullptr);

    QAbstractItemModel* entries() override { return &devices_; }
    const AdminDeviceListModel& devices() const { return devices_; }

    void start() override;
    Q_INVOKABLE void loadDevices(qint64 page = 1);
    Q_INVOKABLE void loadUsers();
    QCoro::Task<> loadUsersAsync();
    // Opens the device dialog: a new device without an id, else the device shown with it.
    Q_INVOKABLE void saveDevice(const QVariant& deviceId = {});
    // Asks first, naming the device.
    Q_INVOKABLE void deleteDevice(qint64 deviceId);
    Q_INVOKABLE void resetTraffic(qint64 deviceId);
    // Detaches the device's user at once, or opens the dialog that attaches one.
    Q_INVOKABLE void attachDetachDeviceUser(qint64 deviceId);
    void submitForm() override;

protected:
    void loadPage(qint64 page) override { loadDevices(page); }

private:
    enum class Dialog { none, createDevice, editDevice, attachUser };

    QCoro::Task<> _deleteDevice(qint64 deviceId, QString name);
    // An action whose answer is the device as it is now; `done` (with the device's name) is
    // what the user is told after it.
    QCoro::Task<> _changeDevice(std::function<QCoro::Task<AdminDevice>()> makeRequest,
                                qint64 deviceId, const char* where, const char* done);
    QCoro::Task<> _sendDevice(Dialog dialog, qint64 deviceId);
    QCoro::Task<> _sendAttachment(qint64 deviceId);
    // The users the open dialog offers.
    std::vector<AdminForm::Choice> dialogUserChoices() const;

    AdminDeviceListModel devices_;
    std::vector<AdminUser> users_;
    bool usersLoaded_ = false;
    Dialog dialog_ = Dialog::none;
    // The device of the open dialog, as it was when the dialog opened.
    std::optional<AdminDevice> dialogDevice_;
};

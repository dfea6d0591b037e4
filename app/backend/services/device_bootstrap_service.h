#pragma once

#include "services/api_service.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

enum class DeviceRegistrationStatus { notDone, partial, full };

// Registers this device with the backend and keeps what the backend hands back for it,
// above all the engine client identifier and e-mail the VPN server knows the device by.
// Skipped once registration has completed fully. Always owned through std::shared_ptr.
class DeviceBootstrapService : public std::enable_shared_from_this<DeviceBootstrapService> {
public:
    // `api` is the process's REST client; required.
    static std::shared_ptr<DeviceBootstrapService>
    create(std::shared_ptr<ApiService> api,
           DeviceIdentityService identity = DeviceIdentityService());

    // Concurrent calls, from any instance, share the one registration in flight. Fails with
    // an ApiException; an incomplete registration is not a failure.
    QCoro::Task<> registerDeviceIfNeeded();

    // The status's name as log lines write it ("notDone") and its stored word ("not_done").
    static QString statusName(DeviceRegistrationStatus status);
    static QString statusWord(DeviceRegistrationStatus status);

private:
    DeviceBootstrapService(std::shared_ptr<ApiService> api, DeviceIdentityService identity);

    QCoro::Task<> _register();

    std::shared_ptr<ApiService> api_;
    DeviceIdentityService identity_;
};

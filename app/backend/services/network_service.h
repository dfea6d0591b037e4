#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

// Tells whether the machine is online at all, so that an unreachable backend can be told
// apart from a missing internet connection. Never contacts the backend.
class NetworkService {
public:
    static constexpr std::chrono::milliseconds kLookupLimit{3000};

    // The probe host defaults to the deployment setting.
    NetworkService();
    explicit NetworkService(QString probeHost,
                            std::chrono::milliseconds lookupLimit = kLookupLimit);

    // False when the platform reports no connection or the probe host does not resolve
    // through the system resolver within the limit; never fails.
    QCoro::Task<bool> hasInternetConnection() const;

private:
    QString probeHost_;
    std::chrono::milliseconds lookupLimit_;
};

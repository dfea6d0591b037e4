#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

// The device identifier the backend knows this installation by, and where it came from.
struct DeviceIdentityResult {
    QString deviceUid;
    QString source; // the machine-id source word, "fallback_local_uuid", "unknown", or stored
    QString platform;

    friend bool operator==(const DeviceIdentityResult&, const DeviceIdentityResult&) = default;
};

// Makes the device identifier once, from the machine identifier the native side reads, and
// keeps it scrambled in the preferences so every later call gets the same value.
class DeviceIdentityService {
public:
    // Generous: the channel thread may first finish a route helper run of up to 70 s, and a
    // time-out would settle this installation on a random identifier for good.
    static constexpr std::chrono::milliseconds kChannelTimeout{120000};

    explicit DeviceIdentityService(std::chrono::milliseconds channelTimeout = kChannelTimeout);

    // Never fails for lack of a machine identifier: a random one takes its place.
    QCoro::Task<DeviceIdentityResult> getOrCreateDeviceUid() const;

    // "fallback_" and 64 lowercase hexadecimal digits from the system's secure random source.
    static QString fallbackIdentifier();
    // For log lines: "null" when empty, "***" below 9 characters, else the first and last 4.
    static QString maskIdentifier(const QString& identifier);

private:
    std::chrono::milliseconds channelTimeout_;
};

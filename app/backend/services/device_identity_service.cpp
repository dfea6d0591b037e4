/*
 * Resolves the device identifier. A stored, non-blank identifier is returned at once. Otherwise
 * the native channel is asked for the machine identifier, which is hashed with the platform
 * prefix; a random identifier is used when none comes. The result and its source are stored
 * scrambled and flushed before returning. No preferences reference is held across the channel
 * await.
 */
#include "services/device_identity_service.h"

#include "services/device_platform.h"
#include "services/native_channel.h"
#include "services/preferences.h"
#include "services/security_key.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <array>
#include <optional>

namespace {

const QString kDeviceUidKey = QStringLiteral("device_uid");
const QString kDeviceUidSourceKey = QStringLiteral("device_uid_source");
const QString kNativeDeviceIdKey = QStringLiteral("native_device_id");

struct NativeDeviceId {
    QString id;
    QString source;
};

// The machine identifier from the native side; none when the channel fails.
QCoro::Task<std::optional<NativeDeviceId>> nativeDeviceId(std::chrono::milliseconds timeout) {
    QString problem;
    try {
        // Any exception, from the channel or from a non-text answer, ends in the catch below and
        // yields none.
        NativeChannel channel(QStringLiteral("device_identity"));
        // Held in a local: GCC 12 destroys the temporaries of a co_await expression twice.
        auto call = channel.invokeMethod(QStringLiteral("getWindowsDeviceId"), nullptr, timeout);
        const nlohmann::json answer = co_await call;
        if (!answer.is_null() && !answer.is_string())
            throw std::runtime_error("the machine identifier is not text: " + answer.dump());
        // A null answer or a blank string means the native side has no identifier. That case still
        // returns a value: a random one marked fallback_local_uuid, unlike the failure path's
        // "unknown" source.
        const QString id = answer.is_string()
                               ? QString::fromStdString(answer.get<std::string>()).trimmed()
                               : QString();
        if (!id.isEmpty())
            co_return NativeDeviceId{id, QString::fromLatin1(device_platform::kMachineIdSource)};
        co_return NativeDeviceId{DeviceIdentityService::fallbackIdentifier(),
                                 QStringLiteral("fallback_local_uuid")};
    } catch (...) {
        problem = exceptionText(std::current_exception());
    }
    qDebug().noquote() << QStringLiteral("Failed to get native device id: %1\n").arg(problem) +
                              traceAt();
    co_return std::nullopt;
}

QString digestOf(const QString& machineId) {
    // Trimmed and lowercased first, so case or whitespace differences in the machine identifier
    // give the same digest. The hex result has 64 lowercase digits.
    const QByteArray input =
        QByteArray(device_platform::kMachineIdPrefix) + machineId.trimmed().toLower().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

void writeScrambled(Preferences& preferences, const QString& key, const QString& value) {
    preferences.setString(key, SecurityKey::encodeWithKey(value));
}

} // namespace

DeviceIdentityService::DeviceIdentityService(std::chrono::milliseconds channelTimeout)
    : channelTimeout_(channelTimeout) {}

QCoro::Task<DeviceIdentityResult> DeviceIdentityService::getOrCreateDeviceUid() const {
    const auto timeout = channelTimeout_;
    const QString platform = QString::fromLatin1(device_platform::kPlatform);
    {
        const Preferences& preferences = Preferences::shared();
        const QString storedSource =
            SecurityKey::decodeNullable(preferences.getString(kDeviceUidSourceKey));
        const QString storedUid = SecurityKey::decodeNullable(preferences.getString(kDeviceUidKey));
        // A stored identifier wins even without a stored source; it is then reported with the
        // source "cached".
        if (!storedUid.trimmed().isEmpty())
            co_return DeviceIdentityResult{
                storedUid, storedSource.isEmpty() ? QStringLiteral("cached") : storedSource,
                platform};
    }

    const std::optional<NativeDeviceId> native = co_await nativeDeviceId(timeout);
    // Looked up again: the store may have been replaced while the channel answered.
    Preferences& preferences = Preferences::shared();
    DeviceIdentityResult result{{}, {}, platform};
    if (native) {
        result.deviceUid = digestOf(native->id);
        result.source = native->source;
        // The raw machine identifier is also kept, scrambled, beside its digest.
        writeScrambled(preferences, kNativeDeviceIdKey, native->id);
    } else {
        result.deviceUid = fallbackIdentifier();
        result.source = QStringLiteral("unknown");
    }
    writeScrambled(preferences, kDeviceUidKey, result.deviceUid);
    writeScrambled(preferences, kDeviceUidSourceKey, result.source);
    // Flushed before returning, so the identifier is stored before any caller sends it to the
    // backend.
    co_await preferences.flush();
    // Masked: the identifier is the installation's key at the backend.
    qDebug().noquote()
        << QStringLiteral("Device UID saved: %1").arg(maskIdentifier(result.deviceUid));
    co_return result;
}

QString DeviceIdentityService::fallbackIdentifier() {
    std::array<quint32, 8> words{};
    // Eight 32-bit words give 32 bytes, which toHex turns into 64 digits.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QStringLiteral("fallback_") + QString::fromLatin1(bytes.toHex());
}

QString DeviceIdentityService::maskIdentifier(const QString& identifier) {
    if (identifier.isEmpty())
        return QStringLiteral("null");
    // Short identifiers are masked whole, since showing 4 characters at each end would reveal most
    // of them. Example: a 12-character identifier shows its first 4 and last 4 around "***".
    if (identifier.size() < 9)
        return QStringLiteral("***");
    return identifier.left(4) + QStringLiteral("***") + identifier.right(4);
}

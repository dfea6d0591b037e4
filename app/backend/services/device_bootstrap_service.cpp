/*
 * Registers the device with the backend. It reads the stored status and engine credentials, stops
 * early when the status is full and both credentials exist, and otherwise resolves the device
 * identifier and calls the REST client. From the answer it stores the device's identifying texts
 * and a derived status. Answers are read leniently: members may sit at the top level or in nested
 * objects, and the device number may be a number or text. A process-wide slot holds the run in
 * flight. Failures are logged with a trace and leave as ApiException.
 */
#include "services/device_bootstrap_service.h"

#include "exceptions/api_exception.h"
#include "model/json_fields.h"
#include "services/preferences.h"
#include "services/security_key.h"
#include "services/shared_task.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QCoroFuture>
#include <cmath>
#include <stdexcept>

namespace {

// The status is kept twice, as a scrambled word and as a plain boolean. The boolean is true only
// for full status, and it is read back only when the word is missing or unknown.
const QString kStatusKey = QStringLiteral("device_registration_status");
const QString kRegisteredKey = QStringLiteral("is_device_registered");
const QString kXrayClientUuidKey = QStringLiteral("device_xray_client_uuid");
const QString kXrayEmailKey = QStringLiteral("device_xray_email");

// The members of the answer that name the device, and where they are stored.
struct StoredText {
    const char* member;
    QString key;
};
// Each entry is written only when the answer has a non-empty text for it. Absent members leave
// earlier stored values in place.
const StoredText kStoredTexts[] = {
    {"xray_client_uuid", kXrayClientUuidKey},
    {"xray_email", kXrayEmailKey},
    {"device_uid", QStringLiteral("server_device_uid")},
    {"device_uid_source", QStringLiteral("server_device_uid_source")},
};

// Searched in this order after the top level; the first object holding a non-empty member wins.
const char* const kNestedObjects[] = {"device", "data", "client", "xray_client"};

// A finished task stays in the slot until the next registration call replaces it.
std::shared_ptr<SharedTask<void>>& inFlightRegistration() {
    static std::shared_ptr<SharedTask<void>> slot;
    return slot;
}

QString readScrambled(const Preferences& preferences, const QString& key) {
    return SecurityKey::decodeNullable(preferences.getString(key));
}

// Compares against stored words, so "not_done" matches notDone but the log name "notDone" matches
// nothing.
std::optional<DeviceRegistrationStatus> statusForWord(const QString& word) {
    for (const auto status : {DeviceRegistrationStatus::notDone, DeviceRegistrationStatus::partial,
                              DeviceRegistrationStatus::full}) {
        if (word == DeviceBootstrapService::statusWord(status))
            return status;
    }
    return std::nullopt;
}

// Example: with no known word and is_device_registered true, the result is partial, not full. A
// lost word therefore forces one more registration run.
DeviceRegistrationStatus storedStatus(const Preferences& preferences) {
    if (const auto status = statusForWord(readScrambled(preferences, kStatusKey)))
        return *status;
    return preferences.getBool(kRegisteredKey).value_or(false) ? DeviceRegistrationStatus::partial
                                                               : DeviceRegistrationStatus::notDone;
}

// Both keys are set before one flush. Callers await the returned future so the status is written
// before they log, return or throw.
QFuture<void> storeStatus(Preferences& preferences, DeviceRegistrationStatus status) {
    preferences.setString(kStatusKey,
                          SecurityKey::encodeWithKey(DeviceBootstrapService::statusWord(status)));
    preferences.setBool(kRegisteredKey, status == DeviceRegistrationStatus::full);
    return preferences.flush();
}

// An integer as it is, another number cut, anything else parsed from its text form.
std::optional<qint64> deviceNumberIn(const JsonMap& object) {
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find("device_id");
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (found->is_number_integer())
        return found->get<qint64>();
    if (found->is_number_float()) {
        // Example: 42.9 gives 42 and -3.7 gives -3. The 9e18 bound keeps the cast inside qint64's
        // range, and NaN or infinity gives none.
        const double value = std::trunc(found->get<double>());
        if (std::isfinite(value) && std::fabs(value) < 9.0e18)
            return static_cast<qint64>(value);
        return std::nullopt;
    }
    // Strings and other types go through their text form: " 17 " gives 17, and "abc" gives none.
    bool ok = false;
    const qint64 number = json_fields::textForm(*found).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// For the number, only the top level, then "device", then "data" are searched. This is a narrower
// set than the one used for text members.
std::optional<qint64> deviceNumber(const JsonMap& answer) {
    if (auto number = deviceNumberIn(answer))
        return number;
    for (const char* nested : {"device", "data"}) {
        if (const auto found = answer.find(nested); found != answer.end()) {
            if (auto number = deviceNumberIn(*found))
                return number;
        }
    }
    return std::nullopt;
}

std::optional<QString> nonEmptyTextIn(const JsonMap& object, const char* member) {
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(member);
    if (found == object.end())
        return std::nullopt;
    // Whitespace-only values count as missing.
    QString text = json_fields::textForm(*found).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}

// The member at the top level, else in the nested objects in their order.
std::optional<QString> textMember(const JsonMap& answer, const char* member) {
    if (auto text = nonEmptyTextIn(answer, member))
        return text;
    for (const char* nested : kNestedObjects) {
        if (const auto found = answer.find(nested); found != answer.end()) {
            if (auto text = nonEmptyTextIn(*found, member))
                return text;
        }
    }
    return std::nullopt;
}

// Only a JSON boolean true counts; the text "true" or the number 1 does not.
bool isTrue(const JsonMap& answer, const char* member) {
    const auto found = answer.find(member);
    return found != answer.end() && found->is_boolean() && found->get<bool>();
}

// Precedence runs as follows. A known registration_status word (trimmed, lowercased) wins. Then
// success together with provisioning_complete gives full. Then a positive device number gives
// partial. Example: no status word, success true, provisioning_complete false and device_id 7 give
// partial.
DeviceRegistrationStatus answeredStatus(const JsonMap& answer, std::optional<qint64> number) {
    if (const auto found = answer.find("registration_status"); found != answer.end()) {
        const QString word = json_fields::textForm(*found).trimmed().toLower();
        if (const auto status = statusForWord(word))
            return *status;
    }
    if (isTrue(answer, "success") && isTrue(answer, "provisioning_complete"))
        return DeviceRegistrationStatus::full;
    return number.value_or(0) > 0 ? DeviceRegistrationStatus::partial
                                  : DeviceRegistrationStatus::notDone;
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Caps a message at 200 characters plus "..." so a long server message stays short in the log.
QString shortened(const std::optional<QString>& message) {
    if (!message)
        return QStringLiteral("none");
    return message->size() > 200 ? message->left(200) + QStringLiteral("...") : *message;
}

} // namespace

// Construction goes only through here, so the object is shared-owned, as shared_from_this in the
// coroutines requires.
std::shared_ptr<DeviceBootstrapService>
DeviceBootstrapService::create(std::shared_ptr<ApiService> api, DeviceIdentityService identity) {
    if (!api)
        throw std::invalid_argument("DeviceBootstrapService needs the REST client");
    return std::shared_ptr<DeviceBootstrapService>(
        new DeviceBootstrapService(std::move(api), identity));
}

DeviceBootstrapService::DeviceBootstrapService(std::shared_ptr<ApiService> api,
                                               DeviceIdentityService identity)
    : api_(std::move(api)), identity_(identity) {}

QString DeviceBootstrapService::statusName(DeviceRegistrationStatus status) {
    switch (status) {
    case DeviceRegistrationStatus::full:
        return QStringLiteral("full");
    case DeviceRegistrationStatus::partial:
        return QStringLiteral("partial");
    case DeviceRegistrationStatus::notDone:
        break;
    }
    return QStringLiteral("notDone");
}

QString DeviceBootstrapService::statusWord(DeviceRegistrationStatus status) {
    return status == DeviceRegistrationStatus::notDone ? QStringLiteral("not_done")
                                                       : statusName(status);
}

QCoro::Task<> DeviceBootstrapService::registerDeviceIfNeeded() {
    // Keeps this object alive for the whole await, even if the caller drops its pointer.
    const auto self = shared_from_this();
    std::shared_ptr<SharedTask<void>>& slot = inFlightRegistration();
    // A new run starts only when there is none or the last one has finished. A finished run, even
    // a failed one, is not reused, so the next call retries.
    if (!slot || slot->isFinished())
        slot = SharedTask<void>::start(self->_register());
    // Copied out of the slot so the awaited task outlives a later call that replaces the slot's
    // entry.
    const std::shared_ptr<SharedTask<void>> registration = slot;
    co_await registration->result();
}

QCoro::Task<> DeviceBootstrapService::_register() {
    // Holds the object across suspensions; members are reached through self after each co_await.
    const auto self = shared_from_this();
    AppLogger::log(QStringLiteral("DeviceBootstrapService.registerDeviceIfNeeded started"));

    std::exception_ptr failure;
    try {
        DeviceRegistrationStatus previous;
        bool hasCredentials = false;
        {
            const Preferences& preferences = Preferences::shared();
            previous = storedStatus(preferences);
            hasCredentials = !readScrambled(preferences, kXrayClientUuidKey).isEmpty() &&
                             !readScrambled(preferences, kXrayEmailKey).isEmpty();
        }
        AppLogger::log(
            QStringLiteral("Device bootstrap local state: status=%1, hasXrayCredentials=%2")
                .arg(statusName(previous), flag(hasCredentials)));
        // Skipping needs both credentials; a full status without them re-registers.
        if (previous == DeviceRegistrationStatus::full && hasCredentials) {
            AppLogger::log(
                QStringLiteral("Device bootstrap skipped: registration is fully complete"));
            co_return;
        }

        const DeviceIdentityResult identity = co_await self->identity_.getOrCreateDeviceUid();
        AppLogger::log(
            QStringLiteral("Device bootstrap identity resolved: platform=%1, source=%2, uid=%3, "
                           "previousStatus=%4")
                .arg(identity.platform, identity.source,
                     DeviceIdentityService::maskIdentifier(identity.deviceUid),
                     statusName(previous)));

        const JsonMap answer =
            co_await self->api_->registerDevice(identity.deviceUid, identity.source);

        Preferences& preferences = Preferences::shared();
        const std::optional<qint64> number = deviceNumber(answer);
        // A missing, zero or negative device number resets the stored status to notDone before
        // failing, so no later run can skip.
        if (!number || *number < 1) {
            co_await storeStatus(preferences, DeviceRegistrationStatus::notDone);
            AppLogger::log(
                QStringLiteral("Device bootstrap failed: response has no valid device_id"));
            throw ApiException(
                ApiErrorType::malformedResponse,
                QStringLiteral("The server returned invalid device registration data."));
        }

        // These flags reflect only this answer, not credentials stored by earlier runs.
        bool hasXrayUuid = false;
        bool hasXrayEmail = false;
        for (const StoredText& stored : kStoredTexts) {
            const std::optional<QString> text = textMember(answer, stored.member);
            if (!text)
                continue;
            preferences.setString(stored.key, SecurityKey::encodeWithKey(*text));
            hasXrayUuid |= stored.key == kXrayClientUuidKey;
            hasXrayEmail |= stored.key == kXrayEmailKey;
        }
        // The status is stored even when incomplete, so a partial result survives for the next
        // run's check.
        const DeviceRegistrationStatus status = answeredStatus(answer, number);
        co_await storeStatus(preferences, status);

        const bool success = isTrue(answer, "success");
        const bool provisioned = isTrue(answer, "provisioning_complete");
        // Full completion needs all five conditions. Otherwise the run logs what was missing and
        // returns without throwing.
        if (status == DeviceRegistrationStatus::full && success && provisioned && hasXrayUuid &&
            hasXrayEmail) {
            AppLogger::log(
                QStringLiteral("Device bootstrap completed successfully: deviceId=%1, status=full")
                    .arg(*number));
            co_return;
        }
        AppLogger::log(QStringLiteral("Device registration is incomplete: deviceId=%1, status=%2, "
                                      "success=%3, provisioningComplete=%4, hasXrayUuid=%5, "
                                      "hasXrayEmail=%6, message=%7")
                           .arg(*number)
                           .arg(statusName(status), flag(success), flag(provisioned),
                                flag(hasXrayUuid), flag(hasXrayEmail),
                                shortened(textMember(answer, "message"))));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    try {
        // An ApiException is logged with its type and HTTP status ("null" when none) and rethrown
        // unchanged.
        std::rethrow_exception(failure);
    } catch (const ApiException& exception) {
        const QString status = exception.statusCode() ? QString::number(*exception.statusCode())
                                                      : QStringLiteral("null");
        AppLogger::log(
            QStringLiteral("Device bootstrap API failure: type=ApiErrorType.%1, "
                           "status=%2, error=%3")
                .arg(apiErrorTypeName(exception.type()), status, exceptionText(failure)) +
            QLatin1Char('\n') + traceAt());
        throw;
    } catch (...) {
        AppLogger::log(QStringLiteral("Device bootstrap unexpected failure: %1\n")
                           .arg(exceptionText(failure)) +
                       traceAt());
    }
    throw ApiException(ApiErrorType::unknown,
                       QStringLiteral("Something went wrong while preparing this device. "
                                      "Please try again."));
}

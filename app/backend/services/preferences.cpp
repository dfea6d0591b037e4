#include "services/preferences.h"

#include "services/preferences_writer.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<Preferences>& sharedSlot() {
    static std::unique_ptr<Preferences> slot = [] {
        // The store's last write and its thread end while the application still exists: a
        // static destroyed after it would write through a QSettings with no application.
        qAddPostRoutine([] { sharedSlot().reset(); });
        return std::unique_ptr<Preferences>();
    }();
    return slot;
}

} // namespace

Preferences& Preferences::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<Preferences>(
            std::make_unique<QSettings>(QStringLiteral("Zuvo"), QStringLiteral("ZuvoVPN")));
    }
    return *slot;
}

void Preferences::useFile(const QString& iniPath) {
    auto& slot = sharedSlot();
    // The file may be the one the current store still writes to: read it only once those
    // writes have landed, or a change made just before would be lost to the reader.
    if (slot) {
        try {
            slot->flush().waitForFinished();
        } catch (...) {
            // That store's failure was reported to whoever wrote to it; the new file is read
            // as it stands.
        }
    }
    Preferences preferences(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
    // Holders keep references to the shared store, so it is re-pointed, never replaced.
    if (slot)
        *slot = std::move(preferences);
    else
        slot = std::make_unique<Preferences>(std::move(preferences));
}

Preferences::Preferences(std::unique_ptr<QSettings> settings) {
    const QStringList keys = settings->allKeys();
    values_.reserve(keys.size());
    for (const QString& key : keys)
        values_.insert(key, settings->value(key));
    writer_ = std::make_unique<PreferencesWriter>(std::move(settings));
}

Preferences::~Preferences() = default;
Preferences::Preferences(Preferences&&) noexcept = default;
Preferences& Preferences::operator=(Preferences&&) noexcept = default;

std::optional<QString> Preferences::getString(const QString& key) const {
    const QVariant value = values_.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const QVariant value = values_.value(key);
    if (!value.isValid())
        return std::nullopt;
    // INI files give every value back as text.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
    const QVariant value = values_.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const {
    const QVariant value = values_.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toStringList();
}

bool Preferences::contains(const QString& key) const {
    return values_.contains(key);
}

void Preferences::set(const QString& key, QVariant value) {
    values_.insert(key, value);
    writer_->change(key, std::move(value));
}

void Preferences::setString(const QString& key, const QString& value) {
    set(key, value);
}

void Preferences::setBool(const QString& key, bool value) {
    set(key, value);
}

void Preferences::setInt(const QString& key, qint64 value) {
    set(key, value);
}

void Preferences::setStringList(const QString& key, const QStringList& value) {
    set(key, value);
}

void Preferences::remove(const QString& key) {
    // As in QSettings, a key also names the group of keys below it.
    const QString group = key + QLatin1Char('/');
    values_.removeIf(
        [&](const auto& entry) { return entry.key() == key || entry.key().startsWith(group); });
    writer_->change(key, std::nullopt);
}

void Preferences::sync() {
    // Rethrows the write's failure.
    flush().waitForFinished();
}

QFuture<void> Preferences::flush() {
    return writer_->flush();
}

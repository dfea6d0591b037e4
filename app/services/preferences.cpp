#include "services/preferences.h"

#include <stdexcept>

namespace {

std::unique_ptr<Preferences>& sharedSlot() {
    static std::unique_ptr<Preferences> slot;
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
    // Holders keep references to the shared store, so it is re-pointed, never replaced.
    auto settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    auto& slot = sharedSlot();
    if (slot) {
        slot->settings_->sync();
        slot->settings_ = std::move(settings);
    } else {
        slot = std::make_unique<Preferences>(std::move(settings));
    }
}

Preferences::Preferences(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

std::optional<QString> Preferences::getString(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const QVariant value = settings_->value(key);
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
    const QVariant value = settings_->value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toStringList();
}

bool Preferences::contains(const QString& key) const {
    return settings_->contains(key);
}

void Preferences::setString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
}

void Preferences::setBool(const QString& key, bool value) {
    settings_->setValue(key, value);
}

void Preferences::setInt(const QString& key, qint64 value) {
    settings_->setValue(key, value);
}

void Preferences::setStringList(const QString& key, const QStringList& value) {
    settings_->setValue(key, value);
}

void Preferences::remove(const QString& key) {
    settings_->remove(key);
}

void Preferences::sync() {
    if (settings_->status() != QSettings::NoError) {
        // QSettings keeps its first error for good, so one failed save would fail every later
        // one. A fresh object on the same store reports this save's own outcome; it shares the
        // store's cache, so the changes not yet written stay pending.
        settings_ = std::make_unique<QSettings>(settings_->fileName(), settings_->format());
    }
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw std::runtime_error("Preferences could not be written");
}

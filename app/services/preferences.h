#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// The UI module's plain key-value store for user choices (theme, language, per-app rules,
// saved connection state). Secrets never go here; they live in SecureStorage.
class Preferences {
public:
    // The process-wide store: QSettings in the platform's native place, or the INI file
    // that useFile() chose (tests and the demo). useFile() keeps the same object, so
    // references taken earlier stay valid and see the new file.
    static Preferences& shared();
    static void useFile(const QString& iniPath);

    explicit Preferences(std::unique_ptr<QSettings> settings);

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Writes pending changes to storage; throws std::runtime_error when the store cannot
    // be written, so callers that must know can report it.
    void sync();

private:
    std::unique_ptr<QSettings> settings_;
};

#pragma once

#include <QFuture>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class PreferencesWriter;

// The UI module's plain key-value store for user choices (theme, language, per-app rules,
// saved connection state). Secrets never go here; they live in SecureStorage.
//
// Reads and changes work on values held in memory, so they cost the GUI thread nothing; the
// changes are written to storage by a thread of their own, gathered while a write runs. Use
// one store from one thread.
class Preferences {
public:
    // The process-wide store: QSettings in the platform's native place, or the INI file
    // that useFile() chose (tests and the demo). useFile() keeps the same object, so
    // references taken earlier stay valid and see the new file.
    static Preferences& shared();
    static void useFile(const QString& iniPath);

    // Reads every value of the store now.
    explicit Preferences(std::unique_ptr<QSettings> settings);
    // Writes the changes still pending first.
    ~Preferences();
    Preferences(Preferences&&) noexcept;
    Preferences& operator=(Preferences&&) noexcept;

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

    // Waits until every change made so far is in storage; throws std::runtime_error when the
    // store cannot be written, so callers that must know can report it. Blocks the calling
    // thread for the write: only where a failure must be known before going on.
    void sync();
    // The same write without blocking: the future finishes once it is done, with the
    // std::runtime_error when it failed (`co_await` it).
    QFuture<void> flush();

private:
    void set(const QString& key, QVariant value);

    QHash<QString, QVariant> values_;
    std::unique_ptr<PreferencesWriter> writer_;
};

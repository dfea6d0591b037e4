#pragma once

#include <QFuture>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class QThread;
template <typename T> class QPromise;

// Writes changes to a QSettings store on a thread of its own. Writing an INI file ends in an
// fdatasync that takes tens to hundreds of milliseconds; the thread that makes the change
// never waits for it. Changes made while a write runs are gathered and go out together in the
// next one. Thread-safe.
class PreferencesWriter {
public:
    // Takes over the store: from here on only the writer's thread touches it.
    explicit PreferencesWriter(std::unique_ptr<QSettings> settings);
    // Writes what is still pending, then stops its thread.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter&) = delete;
    PreferencesWriter& operator=(const PreferencesWriter&) = delete;

    // none removes the key.
    void change(const QString& key, std::optional<QVariant> value);

    // The outcome of a write that carries every change made so far (and retries what an
    // earlier failed write left behind): finished once the store has been written, with a
    // std::runtime_error when it could not be.
    QFuture<void> flush();

private:
    struct Round;

    // Under mutex_: the round that takes the next changes, opened when there is none.
    Round& openRound();
    void run();
    void write(Round& round);

    // Used on the writer's thread only, once it runs.
    std::unique_ptr<QSettings> settings_;
    QString fileName_;
    QSettings::Format format_;
    // Changes a failed write left behind, written again with the next round.
    QMap<QString, std::optional<QVariant>> unwritten_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Round> pending_;
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_;
};

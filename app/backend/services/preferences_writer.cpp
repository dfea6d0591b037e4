#include "services/preferences_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSettings>
#include <QThread>
#include <stdexcept>

namespace {

// The file holds the user's engine client identifier, so only its owner may read it, from the
// first write on. QSettings writes through QSaveFile, which keeps the permissions of the file it
// replaces, so the file is made owner-only before it is first written and kept so after.
void keepOwnerOnly(const QString& fileName, QSettings::Format format) {
#ifdef Q_OS_WIN
    if (format == QSettings::NativeFormat)
        return; // the registry: the user's own hive
#else
    Q_UNUSED(format);
#endif
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(fileName);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
        file.close();
    }
    if ((file.permissions() & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) != 0)
        file.setPermissions(kOwnerOnly);
}

} // namespace

struct PreferencesWriter::Round {
    QMap<QString, std::optional<QVariant>> changes;
    QPromise<void> outcome;
};

PreferencesWriter::PreferencesWriter(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)), fileName_(settings_->fileName()),
      format_(settings_->format()), thread_(QThread::create([this] { run(); })) {
    thread_->setObjectName(QStringLiteral("preferences writer"));
    // QSettings asks its own thread for a deferred write after every change; moved, that
    // request lands on the writer's thread, which never runs it (each round writes at once).
    settings_->moveToThread(thread_.get());
    thread_->start(QThread::LowPriority);
}

PreferencesWriter::~PreferencesWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A local file: the last write is waited for so that no change is lost at exit.
    thread_->wait();
    settings_.reset();
}

PreferencesWriter::Round& PreferencesWriter::openRound() {
    if (!pending_) {
        pending_ = std::make_unique<Round>();
        pending_->outcome.start();
        wake_.notify_one();
    }
    return *pending_;
}

void PreferencesWriter::change(const QString& key, std::optional<QVariant> value) {
    std::lock_guard lock(mutex_);
    openRound().changes.insert(key, std::move(value));
}

QFuture<void> PreferencesWriter::flush() {
    std::lock_guard lock(mutex_);
    return openRound().outcome.future();
}

void PreferencesWriter::run() {
    for (;;) {
        std::unique_ptr<Round> round;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_)
                return; // stopping, nothing left to write
            round = std::move(pending_);
        }
        write(*round);
    }
}

void PreferencesWriter::write(Round& round) {
    QMap<QString, std::optional<QVariant>> changes = std::exchange(unwritten_, {});
    changes.insert(round.changes);
    // QSettings keeps reporting a failure once it had one, so a failed store is opened afresh
    // for the next round; never once the application is gone (at exit), when a new QSettings
    // crashes on Qt's torn-down globals.
    if (!settings_ && QCoreApplication::instance())
        settings_ = std::make_unique<QSettings>(fileName_, format_);
    if (!settings_) {
        unwritten_ = std::move(changes);
        round.outcome.setException(
            std::make_exception_ptr(std::runtime_error("Preferences could not be written")));
        round.outcome.finish();
        return;
    }
    keepOwnerOnly(fileName_, format_);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value())
            settings_->setValue(it.key(), *it.value());
        else
            settings_->remove(it.key());
    }
    settings_->sync();
    QCoreApplication::removePostedEvents(settings_.get(), QEvent::UpdateRequest);
    if (settings_->status() != QSettings::NoError) {
        unwritten_ = std::move(changes);
        settings_.reset();
        round.outcome.setException(
            std::make_exception_ptr(std::runtime_error("Preferences could not be written")));
    }
    round.outcome.finish();
}

/*
 * Appends timestamped lines to a log file chosen at run time, behind an atomic on/off flag. One
 * mutex, shared with setFilePath, guards the path and serialises writes. Each write opens, appends
 * to and closes the file, so a path change applies from the next line on.
 */
#include "utils/file_logger.h"

#include <QDateTime>
#include <QFile>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

std::atomic<bool> g_enabled{false};

struct LogFile {
    std::mutex mutex;
    QString path;
};

LogFile& logFile() {
    static LogFile file;
    return file;
}

} // namespace

void FileLogger::init() {
    setEnabled(false);
}

void FileLogger::setEnabled(bool enabled) {
    g_enabled.store(enabled);
}

bool FileLogger::isEnabled() {
    return g_enabled.load();
}

void FileLogger::setFilePath(const QString& path) {
    auto& file = logFile();
    std::lock_guard lock(file.mutex);
    file.path = path;
}

void FileLogger::write(const QString& message) {
    // While off, it returns before taking the lock, so an unset path never throws.
    if (!g_enabled.load())
        return;
    auto& file = logFile();
    std::lock_guard lock(file.mutex);
    if (file.path.isEmpty())
        throw std::runtime_error("FileLogger: no log file chosen");
    QFile out(file.path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("FileLogger: cannot open " + file.path.toStdString() + ": " +
                                 out.errorString().toStdString());
    // The timestamp is the local time of the write.
    const QString line =
        QStringLiteral("[%1] %2\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 message);
    if (out.write(line.toUtf8()) < 0)
        throw std::runtime_error("FileLogger: cannot write " + file.path.toStdString());
}

#pragma once

#include <QString>

// The file behind the UI module's error capture. Shipped switched off: every write is then
// dropped without touching storage. Thread-safe, because Qt's message handler may run on any
// thread.
class FileLogger {
public:
    // Start-up call: switches the logger off.
    static void init();

    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Where writes go while switched on.
    static void setFilePath(const QString& path);

    // Appends "[yyyy-MM-dd HH:mm:ss] message" as one line while switched on. Throws
    // std::runtime_error when the file cannot be written.
    static void write(const QString& message);
};

#pragma once

#include <QString>

// The UI module's one log call. Shipped switched off: a message then costs a flag check and
// is dropped. While switched on it goes to FileLogger. Never throws, never blocks on storage
// while off, callable from any thread.
class AppLogger {
public:
    static void log(const QString& message) noexcept;

    static void setEnabled(bool enabled);
    static bool isEnabled();
};

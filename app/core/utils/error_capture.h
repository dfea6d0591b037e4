#pragma once

#include <QString>
#include <exception>
#include <source_location>

// The four error capture paths of the UI module. Each one logs through logSafely with its
// fixed prefix and never stops the program:
//   "ZONE_ERROR: "               a failure escaping a coroutine started with startGuarded
//   "UI_TOOLKIT_ERROR: "         a warning or error of a watched QML engine (EngineErrorCapture)
//   "PLATFORM_UNCAUGHT_ERROR: "  an exception escaping an event handler (GuardedApplication)
//   "DEBUG: "                    a message through Qt's message handler
class ErrorCapture {
public:
    // Installs the message handler. The handler in force before becomes the console printer
    // that every capture path and every fallback prints on.
    static void install();
    static void printToConsole(const QString& text);

    // Hands the message to the file logger; a failing write is reported on the console
    // printer unless printFallback is off. Never throws.
    static void logSafely(const QString& message, bool printFallback = true) noexcept;

    static void reportDetachedFailure(std::exception_ptr error,
                                      const std::source_location& startedAt) noexcept;
    static void reportUncaught(std::exception_ptr error, const QString& where) noexcept;
};

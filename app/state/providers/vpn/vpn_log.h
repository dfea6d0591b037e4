#pragma once

#include <QString>
#include <exception>
#include <source_location>

// The connection state holder's two kinds of lines: failures through AppLogger ("VpnProvider."
// operation " failed: " failure, a line break and where it was caught) and debug lines through
// the debug print, which start-up routes into the same log.
namespace vpn_log {

void failure(const QString& operation, std::exception_ptr error,
             const std::source_location& where = std::source_location::current());

void debug(const QString& line);

} // namespace vpn_log

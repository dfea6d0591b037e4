/*
 * Fills the location's function, file and line into one indented log line.
 */
#include "utils/failure_trace.h"

QString traceAt(const std::source_location& where) {
    return QStringLiteral("  at %1 (%2:%3)")
        .arg(QString::fromUtf8(where.function_name()), QString::fromUtf8(where.file_name()))
        .arg(where.line());
}

#pragma once

#include <QString>
#include <source_location>

// C++ keeps no stack trace of a caught failure; the place that caught or reported it stands in
// for one in log lines: "  at <function> (<file>:<line>)".
QString traceAt(const std::source_location& where = std::source_location::current());

#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The outcome of one route-helper run as the native side reports it.
struct HelperResult {
    bool ok = false;
    qint64 exitCode = -1; // -1 when the answer held no usable number
    bool timedOut = false;
    QString message;

    // Reads the answer map of `runHelper`: "ok" and "timedOut" count only as the boolean true;
    // "exitCode" is a number truncated to an integer, else its text parsed as one, else -1.
    static HelperResult fromMap(const nlohmann::json& map);

    // "HelperResult(ok=true, exitCode=0, timedOut=false)"
    QString toString() const;

    friend bool operator==(const HelperResult&, const HelperResult&) = default;
};

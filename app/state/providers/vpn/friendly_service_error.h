#pragma once

#include <QString>
#include <optional>

// A failed exchange with the engine service, read from the texts the native side reports:
// either no answer ("Cannot connect to ZuvoVPNService pipe. Error=2", "ReadFile from service
// failed. Error=1460") or the service's refusal ("ok=false;exitCode=223;message=xray start
// finished").
struct ServiceFailure {
    bool answered = false; // the service answered and refused; else it was not reached
    // Not reached because there is no service (none listens, or it went away mid-request), as
    // opposed to one that is busy, slow or closed to this user.
    bool gone = false;
    int code = 0;     // system error code of the exchange, or the service's exit code
    QString sentence; // what the user reads, translated
};

// The failure found in `nativeText` (a channel failure's technical text, which quotes the
// native side), or nullopt when the text holds no service failure, e.g. a route helper that
// ran and failed on its own.
std::optional<ServiceFailure> friendlyServiceError(const QString& nativeText);

// Whether `text` is one of the sentences above in the language shown: another server would not
// help the user who reads it.
bool isServiceFailureSentence(const QString& text);

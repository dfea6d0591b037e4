#pragma once

#include "exceptions/api_exception.h"
#include "model/json_map.h"

#include <QString>
#include <functional>
#include <optional>

// The translation of a non-success HTTP status into an ApiException, shared by the REST
// client and the session store, which differ only in the texts below.
struct StatusTexts {
    QString validationFallback;                    // 400, 404, 409, 422 without a backend sentence
    bool unauthorizedTakesBackendSentence = false; // 401: the backend's sentence, if any
    QString unauthorizedFallback;
    QString tooManyRequests; // 429
};

// Always throws an ApiException carrying the status. backendSentence is asked only for the
// statuses that show the backend's own sentence, fieldErrors (when given) only for a 422.
[[noreturn]] void
throwForStatus(int statusCode, const std::function<std::optional<QString>()>& backendSentence,
               const StatusTexts& texts,
               const std::function<ApiException::FieldErrors()>& fieldErrors = nullptr);

// The backend's own error sentence in a decoded error body: "message" when it has text, else
// the first text found among the values of the "errors" object (the first element of a
// list), walked in the order sent.
std::optional<QString> backendSentence(const JsonMap& body);

// The members a 422 body's "errors" object names, each with its first sentence, in the order
// sent; members without a sentence are left out.
ApiException::FieldErrors backendFieldErrors(const JsonMap& body);

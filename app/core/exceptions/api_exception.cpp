/*
 * Maps each ApiErrorType to the name log lines use, and builds each ApiException's what() text
 * once at construction. what() then returns a pointer into that stored string and does no work of
 * its own.
 */
#include "exceptions/api_exception.h"

QString apiErrorTypeName(ApiErrorType type) {
    switch (type) {
    case ApiErrorType::noInternet:
        return QStringLiteral("noInternet");
    case ApiErrorType::timeout:
        return QStringLiteral("timeout");
    case ApiErrorType::serverUnavailable:
        return QStringLiteral("serverUnavailable");
    case ApiErrorType::unauthorized:
        return QStringLiteral("unauthorized");
    case ApiErrorType::validation:
        return QStringLiteral("validation");
    case ApiErrorType::malformedResponse:
        return QStringLiteral("malformedResponse");
    case ApiErrorType::unknown:
        // unknown only breaks, so it and any value outside the listed cases reach the shared
        // return below.
        break;
    }
    return QStringLiteral("unknown");
}

ApiException::ApiException(ApiErrorType type, QString message, std::optional<int> statusCode,
                           FieldErrors fieldErrors)
    : type_(type), message_(std::move(message)), statusCode_(statusCode),
      fieldErrors_(std::move(fieldErrors)) {
    // Example: timeout, "Slow" and status 504 give "ApiException(timeout, Slow, status=504)"; with
    // no status the last part reads status=null.
    const QString status = statusCode_ ? QString::number(*statusCode_) : QStringLiteral("null");
    what_ = QStringLiteral("ApiException(%1, %2, status=%3)")
                .arg(apiErrorTypeName(type_), message_, status)
                .toStdString();
}

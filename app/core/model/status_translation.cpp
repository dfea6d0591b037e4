/*
 * Turns a failed HTTP status into an ApiException and pulls the backend's own sentences out of a
 * decoded error body. throwForStatus maps each status to an error type and a message. It calls the
 * backendSentence and fieldErrors callbacks only for the statuses that use their results.
 * backendSentence and backendFieldErrors read a body directly. Both take their texts through
 * nonEmptyText, which trims the text form and treats null and blank values as nothing.
 */
#include "model/status_translation.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "model/json_fields.h"

#include <utility>

namespace {

// Values that are not strings still count: 42 gives "42", while "  " gives none.
std::optional<QString> nonEmptyText(const JsonMap& value) {
    if (value.is_null())
        return std::nullopt;
    QString text = json_fields::textForm(value).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}

} // namespace

void throwForStatus(int statusCode, const std::function<std::optional<QString>()>& backendSentence,
                    const StatusTexts& texts,
                    const std::function<ApiException::FieldErrors()>& fieldErrors) {
    // Statuses not listed, including 500 and any other code passed in, read as serverUnavailable
    // with the generic sentence. A 429 counts as a validation error with its own text and never
    // asks for the backend's sentence.
    const auto [type, message] = [&]() -> std::pair<ApiErrorType, QString> {
        switch (statusCode) {
        case 400:
        case 404:
        case 409:
        case 422:
            return {ApiErrorType::validation, backendSentence().value_or(texts.validationFallback)};
        case 401:
            return {ApiErrorType::unauthorized,
                    texts.unauthorizedTakesBackendSentence
                        ? backendSentence().value_or(texts.unauthorizedFallback)
                        : texts.unauthorizedFallback};
        case 403:
            return {ApiErrorType::unauthorized,
                    backendSentence().value_or(error_sentences::notAllowed)};
        case 408:
        case 504:
            return {ApiErrorType::timeout, error_sentences::timeout};
        case 429:
            return {ApiErrorType::validation, texts.tooManyRequests};
        default:
            return {ApiErrorType::serverUnavailable, error_sentences::somethingWentWrong};
        }
    }();
    // Field errors are gathered only for a 422 with a callback given; every other status carries
    // an empty list.
    throw ApiException(type, message, statusCode,
                       statusCode == 422 && fieldErrors ? fieldErrors()
                                                        : ApiException::FieldErrors{});
}

namespace {

std::optional<QString> firstSentence(const JsonMap& value) {
    // An empty list or a null says nothing; "[]" or "null" is no sentence for a user.
    if (value.is_array() && value.empty())
        return std::nullopt;
    // Only the first element of a list counts, so ["", "Too short"] gives none because its blank
    // first element is trimmed away.
    return nonEmptyText(value.is_array() ? value.front() : value);
}

} // namespace

std::optional<QString> backendSentence(const JsonMap& body) {
    if (!body.is_object())
        return std::nullopt;
    // A message that is null or blank falls through to errors. For example, {"message": " ",
    // "errors": {"email": [], "name": ["Too short"]}} gives "Too short".
    if (const auto message = body.find("message"); message != body.end()) {
        if (auto text = nonEmptyText(*message))
            return text;
    }
    const auto errors = body.find("errors");
    if (errors == body.end() || !errors->is_object())
        return std::nullopt;
    for (const auto& value : *errors) {
        if (auto text = firstSentence(value))
            return text;
    }
    return std::nullopt;
}

ApiException::FieldErrors backendFieldErrors(const JsonMap& body) {
    ApiException::FieldErrors fields;
    if (!body.is_object())
        return fields;
    const auto errors = body.find("errors");
    if (errors == body.end() || !errors->is_object())
        return fields;
    for (const auto& [member, value] : errors->items()) {
        if (auto text = firstSentence(value))
            fields.emplace_back(QString::fromStdString(member), std::move(*text));
    }
    return fields;
}

/*
 * Validates the members of a JSON request object one field at a time. Each read method returns the
 * value, or an empty result with a message recorded under the field's key, instead of throwing.
 * One request can therefore collect errors for many fields. check() then throws a single 422
 * carrying them all. Messages name the field through label, which turns underscores into spaces.
 */
#include "http/request_fields.h"

#include "http/hidden_characters.h"
#include "http/http_error.h"

namespace zuvo::devbackend {

// Strips ASCII blanks from both ends. For example, "  ab \n" gives "ab", and an all-blank text
// gives "".
std::string trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot fail here, because first already found a non-blank character.
    return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

RequestFields::RequestFields(const Json& body) : body_(body) {}

std::string RequestFields::label(std::string_view key) {
    std::string text(key);
    for (char& c : text) {
        if (c == '_')
            c = ' ';
    }
    return text;
}

const Json* RequestFields::member(std::string_view key) const {
    const auto it = body_.find(std::string(key));
    return it == body_.end() ? nullptr : &*it;
}

bool RequestFields::has(std::string_view key) const {
    return member(key) != nullptr;
}

// Checks run in a fixed order: missing or null, then not a string, then blank, then too long. Only
// the first problem is recorded, and the result is then "". With Trim::no the value keeps its
// blanks, but a value that is only blanks is still reported as required. Length is counted after
// any trimming: "  abc  " with maxLength 5 passes when trimmed (3 bytes) but fails untrimmed (7).
std::string RequestFields::requiredText(std::string_view key, std::size_t maxLength, Trim trim) {
    const Json* value = member(key);
    if (value == nullptr || value->is_null()) {
        addError(key, "The " + label(key) + " field is required.");
        return {};
    }
    if (!value->is_string()) {
        addError(key, "The " + label(key) + " field must be a string.");
        return {};
    }
    std::string text = trim == Trim::yes ? trimmed(value->get_ref<const std::string&>())
                                         : value->get<std::string>();
    if (trimmed(text).empty()) {
        addError(key, "The " + label(key) + " field is required.");
        return {};
    }
    if (text.size() > maxLength) {
        addError(key, "The " + label(key) + " field must not be greater than " +
                          std::to_string(maxLength) + " characters.");
        return {};
    }
    return text;
}

// Unlike requiredText, a missing or null field is not an error, and an empty or blank string comes
// back as "" instead of being reported. The value is always trimmed.
std::optional<std::string> RequestFields::optionalText(std::string_view key,
                                                       std::size_t maxLength) {
    const Json* value = member(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_string()) {
        addError(key, "The " + label(key) + " field must be a string.");
        return std::nullopt;
    }
    std::string text = trimmed(value->get_ref<const std::string&>());
    if (text.size() > maxLength) {
        addError(key, "The " + label(key) + " field must not be greater than " +
                          std::to_string(maxLength) + " characters.");
        return std::nullopt;
    }
    return text;
}

// A float such as 1.0 is refused, since is_number_integer is false for it. Clamping huge unsigned
// values before the check keeps get<std::int64_t> from wrapping. The message reads "at least 1"
// when maximum is INT64_MAX, and otherwise "between 1 and 10".
std::optional<std::int64_t> RequestFields::integerValue(std::string_view key, const Json& value,
                                                        std::int64_t minimum,
                                                        std::int64_t maximum) {
    if (!value.is_number_integer()) {
        addError(key, "The " + label(key) + " field must be an integer.");
        return std::nullopt;
    }
    // Unsigned values above INT64_MAX are out of every range we accept.
    const bool tooLarge = value.is_number_unsigned() &&
                          value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
    const std::int64_t number = tooLarge ? INT64_MAX : value.get<std::int64_t>();
    if (tooLarge || number < minimum || number > maximum) {
        const std::string range = maximum == INT64_MAX ? "at least " + std::to_string(minimum)
                                                       : "between " + std::to_string(minimum) +
                                                             " and " + std::to_string(maximum);
        addError(key, "The " + label(key) + " field must be " + range + ".");
        return std::nullopt;
    }
    return number;
}

std::optional<std::int64_t>
RequestFields::optionalInteger(std::string_view key, std::int64_t minimum, std::int64_t maximum) {
    const Json* value = member(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    return integerValue(key, *value, minimum, maximum);
}

// There are three outcomes. An absent or invalid value gives nullopt, and an invalid one also
// records an error. An explicit null gives an engaged optional that holds nullopt. A valid number
// gives that number wrapped twice.
std::optional<std::optional<std::int64_t>>
RequestFields::nullableInteger(std::string_view key, std::int64_t minimum, std::int64_t maximum) {
    const Json* value = member(key);
    if (value == nullptr)
        return std::nullopt;
    if (value->is_null())
        return std::optional<std::int64_t>{};
    const auto number = integerValue(key, *value, minimum, maximum);
    if (!number)
        return std::nullopt;
    return std::optional<std::int64_t>{*number};
}

// Accepts true, false, 0 and 1. For example, the string "1" or the number 2 is reported.
std::optional<bool> RequestFields::optionalFlag(std::string_view key) {
    const Json* value = member(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer() && (*value == 0 || *value == 1))
        return *value == 1;
    addError(key, "The " + label(key) + " field must be true or false.");
    return std::nullopt;
}

// A field that already has an error gets no second message from this check.
void RequestFields::refuseHiddenCharacters(std::string_view key, std::string_view text) {
    if (!hasError(key) && containsHiddenCharacter(text)) {
        addError(key, "The " + label(key) +
                          " field must not contain control or text-direction characters.");
    }
}

void RequestFields::addError(std::string_view key, const std::string& message) {
    // operator[] creates a null member for a new key, and push_back on null turns it into an
    // array. The first error for a key therefore starts its list.
    errors_[std::string(key)].push_back(message);
}

bool RequestFields::hasError(std::string_view key) const {
    return errors_.contains(std::string(key));
}

void RequestFields::check() const {
    if (errors_.empty())
        return;
    // The top-level message is the first message of the first entry that begin() yields. Every
    // entry is sent under errors.
    throw HttpError(422, errors_.begin().value().front().get<std::string>(), errors_);
}

} // namespace zuvo::devbackend

#pragma once

#include "http/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

// Reads the members of a JSON request object and collects one sentence per broken rule, so a
// 422 answer names every faulty field at once. Readers return their fallback when a rule is
// broken; `check` then throws.
class RequestFields {
public:
    enum class Trim { yes, no };

    explicit RequestFields(const Json& body);

    // The member exists (null included).
    bool has(std::string_view key) const;

    std::string requiredText(std::string_view key, std::size_t maxLength = 255,
                             Trim trim = Trim::yes);
    // Missing or null gives nothing; texts are trimmed.
    std::optional<std::string> optionalText(std::string_view key, std::size_t maxLength = 255);
    std::optional<std::int64_t> optionalInteger(std::string_view key, std::int64_t minimum,
                                                std::int64_t maximum);
    // Missing gives nothing; null gives an empty inner value.
    std::optional<std::optional<std::int64_t>>
    nullableInteger(std::string_view key, std::int64_t minimum, std::int64_t maximum);
    // true/false, or the integers 1/0.
    std::optional<bool> optionalFlag(std::string_view key);

    // For texts shown to people as they are (names, hosts): refuses control and text-direction
    // characters (see containsHiddenCharacter).
    void refuseHiddenCharacters(std::string_view key, std::string_view text);

    void addError(std::string_view key, const std::string& message);
    bool hasError(std::string_view key) const;
    // Throws a 422 HttpError whose message is the first sentence when any rule was broken.
    void check() const;

    static std::string label(std::string_view key);

private:
    const Json* member(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key, const Json& value,
                                             std::int64_t minimum, std::int64_t maximum);

    const Json& body_;
    Json errors_ = Json::object();
};

// Trims ASCII white space at both ends.
std::string trimmed(std::string_view text);

} // namespace zuvo::devbackend

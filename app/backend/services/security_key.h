#pragma once

#include <QString>
#include <optional>

// The reversible scrambler for identifiers and cached state kept in the plain preferences,
// so they are not stored there as readable text. It hides, it does not protect: secrets go
// to SecureStorage. Format: "ENC1:" + Base64 of the UTF-8 bytes XOR-ed with the 37-byte key.
class SecurityKey {
public:
    static inline const QString kTag = QStringLiteral("ENC1:");

    static QString encodeWithKey(const QString& value);
    // Throws FormatException for text without the tag, the empty text included ("The stored
    // value is not encoded."), or with a damaged payload.
    static QString decodeWithKey(const QString& value);
    // Plain text (values stored before scrambling) passes through; none, blank or damaged
    // values give the empty text. Never throws.
    static QString decodeNullable(const std::optional<QString>& value);
};

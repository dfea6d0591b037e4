#include "services/security_key.h"

#include "exceptions/format_exception.h"
#include "services/app_settings.h"

#include <QStringDecoder>

namespace {

QByteArray scramble(QByteArray bytes) {
    const QByteArray& key = AppSettings::instance().scramblerKey;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

} // namespace

QString SecurityKey::encodeWithKey(const QString& value) {
    if (value.isEmpty())
        return kTag;
    return kTag + QString::fromLatin1(scramble(value.toUtf8()).toBase64());
}

QString SecurityKey::decodeWithKey(const QString& value) {
    // The empty text has no tag either: only "ENC1:" stands for the empty value.
    if (!value.startsWith(kTag))
        throw FormatException("The stored value is not encoded.");
    const QString payload = value.mid(kTag.size());
    if (payload.isEmpty())
        return {};

    const auto decoded = QByteArray::fromBase64Encoding(
        payload.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns non-Latin-1 letters into '?', which Base64 refuses as well.
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw FormatException("The stored value has a damaged payload.");

    // A leading byte-order mark is part of the value that was scrambled, not a marker to drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(scramble(decoded.decoded));
    if (utf8.hasError())
        throw FormatException("The stored value is not valid UTF-8.");
    return text;
}

QString SecurityKey::decodeNullable(const std::optional<QString>& value) {
    if (!value)
        return {};
    const QString trimmed = value->trimmed();
    if (!trimmed.startsWith(kTag))
        return trimmed;
    try {
        return decodeWithKey(trimmed);
    } catch (const std::exception&) {
        return {};
    }
}

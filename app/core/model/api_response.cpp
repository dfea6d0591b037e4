/*
 * Turns a received HTTP response into what callers read: a header value found by name without
 * regard to case, and the body decoded as text. text() looks up Content-Type through header() and
 * splits it with parseContentType into a lowercase media type and charset. It then picks a default
 * charset when none is given. From there it checks ASCII by hand, reads Latin-1 for names it
 * cannot use, or runs a stateless QStringDecoder, and any decoding error becomes a
 * FormatException.
 */
#include "model/api_response.h"

#include "exceptions/format_exception.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

struct MediaType {
    QByteArray type;    // lowercase "type/subtype"
    QByteArray charset; // lowercase, unquoted; empty when absent
};

// Splits on ';'. The first part is the media type, and each later part naming charset (in any
// case, with blanks allowed around '=') sets the charset, so a repeated charset keeps the last
// one. Example: "Text/HTML; Charset=\"UTF-8\"" gives "text/html" and "utf-8".
MediaType parseContentType(const QByteArray& value) {
    const QList<QByteArray> parts = value.split(';');
    MediaType media{parts.value(0).trimmed().toLower(), {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        media.charset = charset.toLower();
    }
    return media;
}

} // namespace

// Returns the first match in the order received. A header sent with an empty value gives the same
// empty result as a missing one.
QByteArray ApiResponse::header(const QByteArray& name) const {
    const auto found = std::find_if(headers.cbegin(), headers.cend(), [&](const auto& header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == headers.cend() ? QByteArray() : found->second;
}

QString ApiResponse::text() const {
    if (bodyTooLarge)
        throw FormatException("The response body was too large and has been cut off.");
    const MediaType media = parseContentType(header("Content-Type"));
    QByteArray charset = media.charset;
    if (charset.isEmpty())
        charset = media.type == "application/json" ? QByteArray("utf-8") : QByteArray("latin1");

    if (charset == "us-ascii" || charset == "ascii") {
        if (std::any_of(body.cbegin(), body.cend(), [](char c) { return c & 0x80; }))
            throw FormatException("The response body is not valid US-ASCII.");
        return QString::fromLatin1(body);
    }
    const auto encoding = QStringConverter::encodingForName(charset.constData());
    // Latin-1 and QStringConverter::System are both read as Latin-1 here, as is any name
    // encodingForName does not know.
    if (!encoding || *encoding == QStringConverter::Latin1 || *encoding == QStringConverter::System)
        return QString::fromLatin1(body);
    // Stateless: a sequence cut off at the end is an error, not input kept for later.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw FormatException("The response body is not valid " + charset.toStdString() + ".");
    return text;
}

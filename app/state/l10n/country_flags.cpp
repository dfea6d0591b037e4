#include "l10n/country_flags.h"

#include <QFile>
#include <QJSEngine>

namespace {

// Regional indicator symbols U+1F1E6..U+1F1FF stand for the letters A..Z; a pair is a flag.
constexpr char32_t kRegionalIndicatorA = 0x1F1E6;
constexpr char32_t kRegionalIndicatorZ = 0x1F1FF;

const QString kFlagResource = QStringLiteral(":/qt/qml/Zuvo/State/flags/%1.png");

bool isAsciiLetterPair(const QString& text) {
    return text.size() == 2 && text.at(0).isLetter() && text.at(1).isLetter() &&
           text.at(0).unicode() < 0x80 && text.at(1).unicode() < 0x80;
}

} // namespace

CountryFlags* CountryFlags::create(QQmlEngine*, QJSEngine*) {
    return new CountryFlags;
}

QString CountryFlags::countryCodeOf(const QString& flagOrCode) {
    const QString text = flagOrCode.trimmed();
    if (isAsciiLetterPair(text))
        return text.toLower();
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 2)
        return {};
    QString code;
    for (const uint codePoint : codePoints) {
        if (codePoint < kRegionalIndicatorA || codePoint > kRegionalIndicatorZ)
            return {};
        code.append(QLatin1Char(static_cast<char>('a' + (codePoint - kRegionalIndicatorA))));
    }
    return code;
}

QUrl CountryFlags::imageOf(const QString& flagOrCode) {
    const QString code = countryCodeOf(flagOrCode);
    if (code.isEmpty())
        return {};
    const QString resource = kFlagResource.arg(code);
    if (!QFile::exists(resource))
        return {};
    return QUrl(QStringLiteral("qrc") + resource);
}

QString CountryFlags::countryOfLanguage(const QString& languageCode) {
    // A language is not a country; these are the flags language menus commonly show: the
    // United Kingdom for English, Saudi Arabia for Arabic, Russia and Iran for Russian and
    // Persian, where each is the one official language.
    static const QHash<QString, QString> countries{
        {QStringLiteral("en"), QStringLiteral("gb")},
        {QStringLiteral("ar"), QStringLiteral("sa")},
        {QStringLiteral("ru"), QStringLiteral("ru")},
        {QStringLiteral("fa"), QStringLiteral("ir")},
    };
    return countries.value(languageCode);
}

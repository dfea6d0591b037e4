/*
 * Turns numbers, byte counts, cents, dates and elapsed seconds into text for one of four fixed
 * locales. setLanguage() picks the locale, and every writer reads it. Byte and money forms copy
 * the locale without group separators. Dates and clocks are built from fixed patterns and then
 * passed through digits(), which rewrites 0-9 in the locale's own digits.
 */
#include "l10n/localized_format.h"

#include <QCoreApplication>
#include <cmath>

namespace {

constexpr double kUnitStep = 1024.0;

// The unit's index is its power of 1024, so KB is 1024 and MB is 1048576.
double unitSize(LocalizedFormat::ByteUnit unit) {
    return std::pow(kUnitStep, static_cast<int>(unit));
}

} // namespace

LocalizedFormat::LocalizedFormat(const QString& languageCode, QObject* parent) : QObject(parent) {
    setLanguage(languageCode);
}

QLocale LocalizedFormat::localeFor(const QString& languageCode) {
    if (languageCode == QLatin1String("ar"))
        return QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates); // digits 0-9, "." and ","
    if (languageCode == QLatin1String("fa"))
        return QLocale(QLocale::Persian, QLocale::Iran);
    if (languageCode == QLatin1String("ru"))
        return QLocale(QLocale::Russian, QLocale::Russia);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void LocalizedFormat::setLanguage(const QString& languageCode) {
    locale_ = localeFor(languageCode);
    // The stored code is taken from the chosen locale, not from the argument, so an unknown code
    // such as "de" is kept as "en".
    languageCode_ = QLocale::languageToCode(locale_.language());
}

QString LocalizedFormat::number(double value, int decimals) const {
    return locale_.toString(value, 'f', decimals);
}

QString LocalizedFormat::bytes(double value, ByteUnit largest) const {
    ByteUnit unit = ByteUnit::B;
    // Steps up while the value reaches the next unit, capped by largest. For 1536 the loop moves
    // to KB and stops below 1048576, giving "1.50 KB". std::abs lets negative counts scale the
    // same way.
    while (unit < largest &&
           std::abs(value) >= unitSize(static_cast<ByteUnit>(static_cast<int>(unit) + 1)))
        unit = static_cast<ByteUnit>(static_cast<int>(unit) + 1);
    return bytesIn(value, unit);
}

QString LocalizedFormat::bytesIn(double value, ByteUnit unit) const {
    QLocale plain = locale_;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const int decimals = unit == ByteUnit::B ? 0 : 2;
    return plain.toString(value / unitSize(unit), 'f', decimals) + QLatin1Char(' ') +
           unitName(unit);
}

QString LocalizedFormat::amount(qint64 cents) const {
    QLocale plain = locale_;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // 1299 cents gives 12.99; -5 gives -0.05.
    return plain.toString(static_cast<double>(cents) / 100.0, 'f', 2);
}

QString LocalizedFormat::price(qint64 cents, const QString& currency) const {
    return amount(cents) + QLatin1Char(' ') + currency.trimmed().toUpper();
}

QString LocalizedFormat::date(const QDateTime& moment) const {
    return digits(moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
}

QString LocalizedFormat::dateTime(const QDateTime& moment) const {
    return digits(moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm")));
}

QString LocalizedFormat::clock(qint64 seconds) const {
    // 4503 seconds gives 75 and 3, written as "75:03". Minutes are never folded into hours.
    const qint64 elapsed = std::max<qint64>(seconds, 0);
    return digits(QStringLiteral("%1:%2")
                      .arg(elapsed / 60, 2, 10, QLatin1Char('0'))
                      .arg(elapsed % 60, 2, 10, QLatin1Char('0')));
}

QString LocalizedFormat::unitName(ByteUnit unit) {
    switch (unit) {
    case ByteUnit::KB:
        return qtTrId("units.kb");
    case ByteUnit::MB:
        return qtTrId("units.mb");
    case ByteUnit::GB:
        return qtTrId("units.gb");
    case ByteUnit::TB:
        return qtTrId("units.tb");
    case ByteUnit::B:
        break;
    }
    // Plain bytes are not translated.
    return QStringLiteral("B");
}

QString LocalizedFormat::digits(QString text) const {
    const QString zero = locale_.zeroDigit();
    // Rewriting needs a zero digit that is a single UTF-16 unit. The other nine digits are taken
    // as the next consecutive code points after it.
    if (zero == QLatin1String("0") || zero.size() != 1)
        return text;
    for (QChar& character : text) {
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            character = QChar(zero.at(0).unicode() + (character.unicode() - '0'));
    }
    return text;
}

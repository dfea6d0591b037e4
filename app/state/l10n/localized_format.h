#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Numbers, byte counts, prices, dates and clocks written the way the UI language writes them.
// One digit policy per language: Persian writes Persian digits (۰–۹) with its own decimal and
// group marks; Arabic, English and Russian write the digits 0–9 (Arabic with "." and ",", as the
// Latin unit names and technical texts beside them; Russian with "," and a space).
//
// The format of the language in force is AppLocalizations::instance().format(); QML reads it as
// AppLocalizations.format, so a binding such as
//     text: AppLocalizations.format.bytes(usage.totalBytes)
// is written again when the language changes.
class LocalizedFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read AppLocalizations.format")

public:
    enum class ByteUnit { B, KB, MB, GB, TB };
    Q_ENUM(ByteUnit)

    // The format of one of the UI languages (en, ar, ru, fa); English for any other code.
    explicit LocalizedFormat(const QString& languageCode = QStringLiteral("en"),
                             QObject* parent = nullptr);

    void setLanguage(const QString& languageCode);
    QString languageCode() const { return languageCode_; }
    // The locale numbers and dates are written in; also the process's default locale.
    QLocale locale() const { return locale_; }
    static QLocale localeFor(const QString& languageCode);

    // The value with the given number of decimals and group separators: 1,234.5.
    Q_INVOKABLE QString number(double value, int decimals = 0) const;
    // A byte count in the largest unit it reaches, up to `largest`, with two decimals and no
    // group separators: 1023 B, 1.50 KB, 1024.00 GB (largest GB), 1.00 TB. Below 1024 the count
    // is rounded to a whole number of bytes.
    Q_INVOKABLE QString bytes(double value, LocalizedFormat::ByteUnit largest = ByteUnit::TB) const;
    // A byte count in one unit, with two decimals: 1.50 MB.
    Q_INVOKABLE QString bytesIn(double value, LocalizedFormat::ByteUnit unit) const;
    // An amount of cents as units with two decimals: 1299 gives 12.99.
    Q_INVOKABLE QString amount(qint64 cents) const;
    // The amount, a blank and the currency code in capitals: 9.99 USD ("9.99 " without one).
    Q_INVOKABLE QString price(qint64 cents, const QString& currency) const;
    // Local year-month-day: 2026-01-05.
    Q_INVOKABLE QString date(const QDateTime& moment) const;
    // Local year-month-day, two blanks, 24-hour hour:minute: 2026-01-05  10:03.
    Q_INVOKABLE QString dateTime(const QDateTime& moment) const;
    // Elapsed time as minutes (at least two digits, not folded into hours) and seconds:
    // 75:03, 100:00. Negative times count as zero.
    Q_INVOKABLE QString clock(qint64 seconds) const;

    // The text with its digits 0-9 written in the language's digits: a figure another part
    // has already put together, such as the connection clock "75:03".
    Q_INVOKABLE QString digits(QString text) const;

    // The unit's name in the language ("B" in every language).
    static QString unitName(ByteUnit unit);

private:
    QString languageCode_;
    QLocale locale_;
};

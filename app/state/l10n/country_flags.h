#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The country flags bundled with the UI module, found by what the screens hold: a server's
// "flag" field (a flag emoji, which Windows cannot draw) or an ISO 3166 country code, and the
// flag that stands for each UI language in the language menu.
class CountryFlags : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CountryFlags* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // "de", "DE", " de " and the emoji 🇩🇪 all give "de"; anything else gives "".
    Q_INVOKABLE static QString countryCodeOf(const QString& flagOrCode);
    // The bundled image of that country's flag, or an empty URL when there is none.
    Q_INVOKABLE static QUrl imageOf(const QString& flagOrCode);
    // The country whose flag the language menu shows for a UI language: en gb, ar sa, ru ru,
    // fa ir; "" for any other code.
    Q_INVOKABLE static QString countryOfLanguage(const QString& languageCode);

private:
    using QObject::QObject;
};

#pragma once

#include "l10n/localized_format.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;
class QTranslator;
class ThemeController;

// The UI language: installs the texts of English, Arabic, Russian or Persian and tells the
// views which way to lay out. Screens look texts up by ID, qsTrId("common.cancel") in QML and
// qtTrId("common.cancel") in C++; the IDs and their English sources are in text_catalogue.cpp.
// The language itself is the user's choice that ThemeController keeps; at start-up the frame
// calls AppLocalizations::instance().follow(ThemeController::instance()).
//
// ThemedWindow mirrors for Arabic and Persian with LayoutMirroring bound to rightToLeft on the
// window itself, so that popups, menus and dialogs mirror too. Numbers, byte counts, prices,
// dates and clocks are written through `format`, in the digits of the language shown.
class AppLocalizations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The language the UI shows (en, ar, ru or fa): the user's choice when the UI has it,
    // else English. The language button shows this, never the stored choice.
    Q_PROPERTY(QString activeLanguageCode READ activeLanguageCode NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ isRightToLeft NOTIFY languageChanged)
    Q_PROPERTY(QStringList supportedLanguages READ supportedLanguageCodes CONSTANT)
    Q_PROPERTY(LocalizedFormat* format READ formatObject NOTIFY languageChanged)

public:
    // Process-wide, like the translators it installs; starts in English. Create it after the
    // application object, which the translators are installed on.
    static AppLocalizations& instance();
    // Every engine whose QML uses the singleton is attached, so its texts follow a switch.
    static AppLocalizations* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // en, ar, ru, fa: the order in which the language menu offers them.
    static const QStringList& supportedLanguageCodes();
    static bool isSupported(const QLocale& locale);
    // The supported language a locale asks for, judged by its language alone (country and
    // script are ignored; QLocale already maps deprecated codes such as "iw"); English for
    // any other language.
    static QString resolveLanguage(const QLocale& locale);
    static QString resolveLanguage(const QString& localeName);
    static bool isRightToLeftLanguage(const QString& languageCode);
    // The language's own name, as the language menu lists it: "English", "العربية",
    // "Русский", "فارسی"; "" for a language the UI does not have.
    Q_INVOKABLE static QString nativeLanguageName(const QString& languageCode);

    // Switches every text and the layout direction to the locale's language, resolved as
    // above; the bindings of every attached engine are re-evaluated at once.
    void apply(const QLocale& locale);
    void apply(const QString& localeName);
    // An engine to retranslate on every switch, for as long as it lives.
    void attach(QQmlEngine* engine);
    // Applies the controller's language now and whenever it changes; replaces any controller
    // followed before.
    void follow(ThemeController& theme);

    QString activeLanguageCode() const { return languageCode_; }
    bool isRightToLeft() const { return isRightToLeftLanguage(languageCode_); }
    const LocalizedFormat& format() const { return format_; }

signals:
    void languageChanged();

private:
    AppLocalizations();
    ~AppLocalizations() override;

    void installTranslators(const QString& languageCode);
    LocalizedFormat* formatObject() { return &format_; }

    QString languageCode_;
    LocalizedFormat format_;
    QList<QPointer<QQmlEngine>> engines_;
    QMetaObject::Connection followed_;
    std::unique_ptr<QTranslator> appTranslator_;
    std::unique_ptr<QTranslator> toolkitTranslator_;
};

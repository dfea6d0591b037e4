#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;
class QJSEngine;
class QQmlEngine;

// The two user choices that shape the whole UI: theme mode and UI language, kept in the
// preferences store ("theme_mode", "language_code"). Setting a value first changes it (the UI
// follows at once) and then stores it; setting the value already in force notifies nobody.
class ThemeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    // The language code as chosen and stored, possibly one the UI does not have; the language
    // actually shown is AppLocalizations.activeLanguageCode.
    Q_PROPERTY(QString storedLanguageCode READ storedLanguageCode NOTIFY localeChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY localeChanged)

public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    // The process-wide controller over Preferences::shared(), created on first use.
    static ThemeController& instance();
    static ThemeController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // A controller over its own store: what a fresh start sees. Starts in system mode, English.
    explicit ThemeController(Preferences& preferences, QObject* parent = nullptr);

    ThemeMode themeMode() const { return themeMode_; }
    // The stored language code as chosen ("en", "ar", ...); a code the UI does not know is
    // kept as it is, and the views fall back to English for it.
    QString storedLanguageCode() const { return languageCode_; }
    QLocale locale() const { return QLocale(languageCode_); }

    // Reads both choices from the store. A failing store ends the load early and throws; the
    // values keep what was already set.
    void loadTheme();

    // A failure to store is reported like any failure of unawaited work ("ZONE_ERROR: ") and
    // never reaches the view; the new value stays in force until the next start.
    Q_INVOKABLE void setThemeMode(ThemeController::ThemeMode mode);
    // Dark becomes light; light and system become dark.
    Q_INVOKABLE void toggleTheme();
    // Takes a locale name ("ru", "ru_KZ"); only its language is kept, in its current form
    // ("iw" becomes "he").
    Q_INVOKABLE void changeLanguage(const QString& localeName);
    void changeLanguage(const QLocale& locale);

    static QString themeModeText(ThemeMode mode);
    static ThemeMode themeModeFromText(const QString& text);
    static QString languageCodeOf(const QString& localeName);

signals:
    void themeModeChanged();
    void localeChanged();

private:
    void applyThemeMode(ThemeMode mode);
    void applyLanguageCode(const QString& code);
    void store(const QString& key, const QString& value);

    Preferences& preferences_;
    ThemeMode themeMode_ = ThemeMode::System;
    QString languageCode_ = QStringLiteral("en");
};

/*
 * Holds the UI's theme mode and language code, reads them from Preferences on loadTheme and writes
 * each change back. Public setters go through applyThemeMode or applyLanguageCode, which assign
 * and emit a signal only when the value differs, and then through store, which sets the string and
 * starts an unawaited flush. Theme modes are stored as "dark", "light" or "system". QML reaches
 * the single process-wide instance through create.
 */
#include "theme/theme_controller.h"

#include "services/preferences.h"
#include "utils/guarded_start.h"

#include <QCoroFuture>
#include <QJSEngine>

namespace {

const QString kThemeModeKey = QStringLiteral("theme_mode");
const QString kLanguageCodeKey = QStringLiteral("language_code");

// Turns the flush future into a task so startGuarded can run it; the coroutine ends when the write
// does, and any failure surfaces there.
QCoro::Task<> written(QFuture<void> write) {
    co_await write;
}

} // namespace

ThemeController& ThemeController::instance() {
    // Built on first call from the shared preferences and never freed here, so it outlives every
    // QML engine that is handed it.
    static ThemeController* controller = new ThemeController(Preferences::shared());
    return *controller;
}

ThemeController* ThemeController::create(QQmlEngine*, QJSEngine*) {
    ThemeController* controller = &instance();
    // Without C++ ownership the JS engine could delete the singleton when it collects garbage.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

ThemeController::ThemeController(Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {}

QString ThemeController::themeModeText(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::System:
        break;
    }
    // Reached by System and by any value outside the enum.
    return QStringLiteral("system");
}

ThemeController::ThemeMode ThemeController::themeModeFromText(const QString& text) {
    if (text == QLatin1String("dark"))
        return ThemeMode::Dark;
    if (text == QLatin1String("light"))
        return ThemeMode::Light;
    // Any other text, including a missing key, reads as System.
    return ThemeMode::System;
}

QString ThemeController::languageCodeOf(const QString& localeName) {
    // Keeps only the language part: "ru_KZ" gives "ru", "pt-BR" gives "pt", " EN " gives "en".
    const QString language = localeName.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('-'), 0, 0)
                                 .trimmed()
                                 .toLower();
    const QLocale locale(language);
    // QLocale knows the current form of deprecated codes; a code it does not know stays as is.
    if (locale.language() == QLocale::C)
        return language;
    return QLocale::languageToCode(locale.language());
}

void ThemeController::loadTheme() {
    // A missing theme key gives System and a missing language gives "en". Since these equal the
    // defaults, a fresh store emits no signal.
    applyThemeMode(themeModeFromText(preferences_.getString(kThemeModeKey).value_or(QString())));
    applyLanguageCode(
        languageCodeOf(preferences_.getString(kLanguageCodeKey).value_or(QStringLiteral("en"))));
}

void ThemeController::setThemeMode(ThemeMode mode) {
    // The value is applied before storing, so the UI changes even when the write later fails.
    applyThemeMode(mode);
    store(kThemeModeKey, themeModeText(mode));
}

void ThemeController::toggleTheme() {
    setThemeMode(themeMode_ == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

void ThemeController::changeLanguage(const QString& localeName) {
    const QString code = languageCodeOf(localeName);
    applyLanguageCode(code);
    store(kLanguageCodeKey, code);
}

void ThemeController::changeLanguage(const QLocale& locale) {
    // The locale's code still goes through languageCodeOf, so both overloads store the same form.
    changeLanguage(QLocale::languageToCode(locale.language()));
}

void ThemeController::applyThemeMode(ThemeMode mode) {
    if (mode == themeMode_)
        return;
    themeMode_ = mode;
    emit themeModeChanged();
}

void ThemeController::applyLanguageCode(const QString& code) {
    if (code == languageCode_)
        return;
    languageCode_ = code;
    emit localeChanged();
}

void ThemeController::store(const QString& key, const QString& value) {
    // The value is set in memory first; flush then persists it.
    preferences_.setString(key, value);
    // The write goes on off the GUI thread; a failure is reported when it is known.
    startGuarded(written(preferences_.flush()));
}

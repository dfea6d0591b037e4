#include "l10n/app_localizations.h"

#include "theme/theme_controller.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QTranslator>

namespace {

Q_LOGGING_CATEGORY(lcL10n, "zuvo.l10n")

const QString kEnglish = QStringLiteral("en");

} // namespace

AppLocalizations& AppLocalizations::instance() {
    static AppLocalizations localizations;
    return localizations;
}

AppLocalizations* AppLocalizations::create(QQmlEngine* qmlEngine, QJSEngine*) {
    AppLocalizations& localizations = instance();
    // The engine must not delete the process-wide instance when it goes away.
    QJSEngine::setObjectOwnership(&localizations, QJSEngine::CppOwnership);
    localizations.attach(qmlEngine);
    return &localizations;
}

AppLocalizations::AppLocalizations() : languageCode_(kEnglish) {
    installTranslators(languageCode_);
}

AppLocalizations::~AppLocalizations() = default;

const QStringList& AppLocalizations::supportedLanguageCodes() {
    static const QStringList codes{kEnglish, QStringLiteral("ar"), QStringLiteral("ru"),
                                   QStringLiteral("fa")};
    return codes;
}

bool AppLocalizations::isSupported(const QLocale& locale) {
    return supportedLanguageCodes().contains(QLocale::languageToCode(locale.language()));
}

QString AppLocalizations::resolveLanguage(const QLocale& locale) {
    return isSupported(locale) ? QLocale::languageToCode(locale.language()) : kEnglish;
}

QString AppLocalizations::resolveLanguage(const QString& localeName) {
    return resolveLanguage(QLocale(localeName));
}

bool AppLocalizations::isRightToLeftLanguage(const QString& languageCode) {
    return languageCode == QLatin1String("ar") || languageCode == QLatin1String("fa");
}

QString AppLocalizations::nativeLanguageName(const QString& languageCode) {
    static const QHash<QString, QString> names{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("fa"), QStringLiteral("فارسی")},
    };
    return names.value(languageCode);
}

void AppLocalizations::apply(const QLocale& locale) {
    const QString code = resolveLanguage(locale);
    const bool changed = code != languageCode_;
    // Without a translator in place (no application object yet) the same language is retried.
    if (!changed && appTranslator_) {
        return;
    }
    installTranslators(code);
    languageCode_ = code;
    format_.setLanguage(code);
    // Dates, numbers and day names follow the chosen language, not the system's, with the
    // same digits as the UI's own formats.
    QLocale::setDefault(format_.locale());
    // qGuiApp merely casts; a console application (tools, guiless tests) has no direction.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }
    engines_.removeAll(nullptr);
    for (const QPointer<QQmlEngine>& engine : std::as_const(engines_)) {
        engine->retranslate();
    }
    if (changed) {
        emit languageChanged();
    }
}

void AppLocalizations::apply(const QString& localeName) {
    apply(QLocale(localeName));
}

void AppLocalizations::attach(QQmlEngine* engine) {
    if (engine && !engines_.contains(engine)) {
        engines_.append(engine);
    }
}

void AppLocalizations::follow(ThemeController& theme) {
    disconnect(followed_);
    followed_ = connect(&theme, &ThemeController::localeChanged, this,
                        [this, &theme] { apply(theme.locale()); });
    apply(theme.locale());
}

void AppLocalizations::installTranslators(const QString& languageCode) {
    // Dropping the old translators first keeps their texts from answering for IDs the new
    // language might lack.
    appTranslator_.reset();
    toolkitTranslator_.reset();

    // English is a translation too: without it qtTrId() would show the bare IDs.
    auto app = std::make_unique<QTranslator>();
    if (!app->load(QStringLiteral(":/i18n/zuvo_%1.qm").arg(languageCode))) {
        qCWarning(lcL10n) << "No compiled texts for language" << languageCode;
    } else if (QCoreApplication::installTranslator(app.get())) {
        appTranslator_ = std::move(app);
    }

    // Qt's own texts (standard buttons, dialogs) in the same language, where Qt ships them.
    if (languageCode != kEnglish) {
        auto toolkit = std::make_unique<QTranslator>();
        if (toolkit->load(QLocale(languageCode), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(toolkit.get());
            toolkitTranslator_ = std::move(toolkit);
        }
    }
}

/*
 * Tests the AppLocalizations singleton. apply() takes a locale name and resolves it to en, ru, fa
 * or ar, with English for anything else. It must then switch the qtTrId texts, Qt's own
 * translations, the default QLocale and the application's layout direction, and emit
 * languageChanged only on a real change. The singleton lives across all tests, so init() first
 * returns it to English, and several tests apply a language from the opposite side so that the
 * step under test is a real switch. The last two tests call follow(theme) and then drive the
 * language through ThemeController, by the stored preference at loadTheme() or by
 * changeLanguage().
 */
#include "l10n/app_localizations.h"
#include "services/preferences.h"
#include "theme/theme_controller.h"

#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

class AppLocalizationsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and data row. Without it a row would start in
    // whatever language the previous row left active.
    void init() { AppLocalizations::instance().apply(QStringLiteral("en")); }

    void showsTheTextsOfTheChosenLanguage_data();
    void showsTheTextsOfTheChosenLanguage();
    void resolvesByLanguageAlone_data();
    void resolvesByLanguageAlone();
    void unknownLanguageFallsBackToEnglish();
    void rightToLeftFollowsTheLanguage_data();
    void rightToLeftFollowsTheLanguage();
    void reapplyingTheSameLanguageChangesNothing();
    void toolkitTextsAndFormatsFollowTheLanguage_data();
    void toolkitTextsAndFormatsFollowTheLanguage();
    void startsInTheStoredLanguage_data();
    void startsInTheStoredLanguage();
    void followsTheLanguageMenu();

private:
    // An empty store in its own file, as on a first start.
    Preferences freshPreferences() {
        // Each call makes its own temporary directory, so every Preferences starts from a file
        // nothing has written. Keeping the directory in dirs_ stops QTemporaryDir from deleting it
        // while the returned Preferences still uses the file.
        dirs_.push_back(std::make_unique<QTemporaryDir>());
        return Preferences(std::make_unique<QSettings>(
            dirs_.back()->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));
    }

    // Owns every directory made by freshPreferences() until the test object is destroyed.
    std::vector<std::unique_ptr<QTemporaryDir>> dirs_;
};

void AppLocalizationsTest::showsTheTextsOfTheChosenLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");

    // One catalogue ID with its expected text in each of the four languages.
    struct Row {
        const char* id;
        const char* en;
        const char* ru;
        const char* fa;
        const char* ar;
    };
    // Rows that the product's glossary fixes in all four languages.
    const Row rows[] = {
        {"common.name", "Name", "Имя", "نام", "الاسم"},
        {"common.settings", "Settings", "Настройки", "تنظیمات", "الإعدادات"},
        {"common.cancel", "Cancel", "Отмена", "لغو", "إلغاء"},
        {"admin.access_denied", "Access denied", "Доступ запрещён", "دسترسی رد شد",
         "تم رفض الوصول"},
        {"common.ok", "OK", "OK", "باشه", "موافق"},
        {"units.kb", "KB", "КБ", "کیلوبایت", "KB"},
        {"units.mb", "MB", "МБ", "مگابایت", "MB"},
        {"units.gb", "GB", "ГБ", "گیگابایت", "GB"},
    };
    // Expands each row into four data rows, one per language, tagged like "common.name ru"; the
    // eight IDs give 32 rows.
    for (const Row& row : rows) {
        const std::pair<const char*, const char*> forms[] = {
            {"en", row.en}, {"ru", row.ru}, {"fa", row.fa}, {"ar", row.ar}};
        for (const auto& [language, text] : forms) {
            // The expected text is read as UTF-8 for the Cyrillic and Arabic-script cells, while
            // the language code and ID are plain Latin-1.
            QTest::addRow("%s %s", row.id, language)
                << QString::fromLatin1(language) << QString::fromLatin1(row.id)
                << QString::fromUtf8(text);
        }
    }
}

void AppLocalizationsTest::showsTheTextsOfTheChosenLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, id);
    QFETCH(QString, expected);

    AppLocalizations::instance().apply(language);

    // Every code in this table is already supported, so the active code must be exactly the one
    // requested.
    QCOMPARE(AppLocalizations::instance().activeLanguageCode(), language);
    // qtTrId needs a const char* ID and looks it up in the translators apply() installed; an ID it
    // cannot find comes back as the bare ID and fails the comparison.
    QCOMPARE(qtTrId(id.toLatin1().constData()), expected);
}

void AppLocalizationsTest::resolvesByLanguageAlone_data() {
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("supported");

    struct Row {
        const char* name;
        const char* localeName;
        const char* expected;
        bool supported;
    };
    // Worked cases: "ru_Cyrl_KZ" drops script and country and gives "ru". "de" resolves to "en"
    // yet is reported unsupported, so only isSupported() tells a fallback apart from a real
    // English request.
    const Row rows[] = {
        {"english", "en", "en", true},
        {"arabic", "ar", "ar", true},
        {"russian", "ru", "ru", true},
        {"persian", "fa", "fa", true},
        {"russian of Kazakhstan", "ru_KZ", "ru", true},
        {"with a dash", "ru-KZ", "ru", true},
        {"with a script", "ru_Cyrl_KZ", "ru", true},
        {"arabic of Saudi Arabia", "ar_SA", "ar", true},
        {"persian of Afghanistan", "fa_AF", "fa", true},
        {"english of the UK", "en_GB", "en", true},
        {"unsupported language", "de", "en", false},
        {"unsupported with country", "uk_UA", "en", false},
        {"deprecated code for Hebrew", "iw", "en", false},
        {"not a language", "xx", "en", false},
        {"empty", "", "en", false},
        {"garbage", "../../etc", "en", false},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.localeName)
                                << QString::fromLatin1(row.expected) << row.supported;
    }
}

void AppLocalizationsTest::resolvesByLanguageAlone() {
    QFETCH(QString, localeName);
    QFETCH(QString, expected);
    QFETCH(bool, supported);

    QCOMPARE(AppLocalizations::resolveLanguage(localeName), expected);
    // isSupported takes a QLocale, so the name first goes through QLocale's own parsing; "iw",
    // "xx", "" and "../../etc" must all come out unsupported.
    QCOMPARE(AppLocalizations::isSupported(QLocale(localeName)), supported);
}

void AppLocalizationsTest::unknownLanguageFallsBackToEnglish() {
    auto& localizations = AppLocalizations::instance();
    // Starting in Arabic makes the fallback visible both in the texts and in the direction.
    localizations.apply(QStringLiteral("ar"));
    QCOMPARE(qtTrId("common.cancel"), QStringLiteral("إلغاء"));

    // "de_DE" is not supported, so apply() must switch to English rather than keep Arabic active.
    localizations.apply(QStringLiteral("de_DE"));

    QCOMPARE(localizations.activeLanguageCode(), QStringLiteral("en"));
    QCOMPARE(qtTrId("common.cancel"), QStringLiteral("Cancel"));
    QVERIFY(!localizations.isRightToLeft());
}

void AppLocalizationsTest::rightToLeftFollowsTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("en") << "en" << false;
    QTest::newRow("ar") << "ar" << true;
    QTest::newRow("ru") << "ru" << false;
    QTest::newRow("fa") << "fa" << true;
}

void AppLocalizationsTest::rightToLeftFollowsTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, rightToLeft);
    // Leave from the opposite direction so every row is a real switch.
    AppLocalizations::instance().apply(rightToLeft ? QStringLiteral("ru") : QStringLiteral("fa"));
    // The spy is made after the setup switch, so it counts only the switch under test, which must
    // emit exactly once.
    QSignalSpy changed(&AppLocalizations::instance(), &AppLocalizations::languageChanged);

    AppLocalizations::instance().apply(language);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(AppLocalizations::instance().isRightToLeft(), rightToLeft);
    // apply() sets the whole application's layout direction as well, not only the singleton's
    // flag.
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void AppLocalizationsTest::reapplyingTheSameLanguageChangesNothing() {
    auto& localizations = AppLocalizations::instance();
    localizations.apply(QStringLiteral("fa"));
    QSignalSpy changed(&localizations, &AppLocalizations::languageChanged);

    // "fa_IR" resolves to the active "fa", so apply() must not emit languageChanged and the
    // Persian texts stay in place.
    localizations.apply(QStringLiteral("fa_IR"));

    QCOMPARE(changed.count(), 0);
    QCOMPARE(qtTrId("common.ok"), QStringLiteral("باشه"));
}

void AppLocalizationsTest::toolkitTextsAndFormatsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    // Qt's own wording of its standard Cancel button, as its translations ship it.
    QTest::newRow("ru") << "ru" << QStringLiteral("Отмена");
    QTest::newRow("ar") << "ar" << QStringLiteral("ألغِ");
    QTest::newRow("fa") << "fa" << QStringLiteral("انصراف");
    QTest::newRow("back to en") << "en" << QStringLiteral("Cancel");
}

void AppLocalizationsTest::toolkitTextsAndFormatsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without Qt's installed qt_ru.qm file the toolkit texts cannot be checked, so every row is
    // skipped rather than failed.
    if (!QFile::exists(translations + QStringLiteral("/qt_ru.qm"))) {
        QSKIP("Qt's translations are not installed (package qt6-translations-l10n)");
    }
    // Leave from a language with a toolkit translation, so that English must drop it.
    AppLocalizations::instance().apply(language == u"ru" ? QStringLiteral("fa")
                                                         : QStringLiteral("ru"));

    AppLocalizations::instance().apply(language);

    // The "QPlatformTheme" context is Qt's own text, not the app catalogue; the "back to en" row
    // checks that English removes the Russian toolkit translation left by the setup switch.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), expected);
    // The default QLocale follows too: the ISO code of its language equals the applied code.
    QCOMPARE(QLocale::languageToCode(QLocale().language()), language);
}

void AppLocalizationsTest::startsInTheStoredLanguage_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // A null QString marks a store whose language key was never written, as on a first start.
    QTest::newRow("first start") << QString() << QStringLiteral("en");
    QTest::newRow("persian") << QStringLiteral("fa") << QStringLiteral("fa");
    QTest::newRow("russian") << QStringLiteral("ru") << QStringLiteral("ru");
    QTest::newRow("unknown language") << QStringLiteral("de") << QStringLiteral("en");
    QTest::newRow("not a language") << QStringLiteral("klingon") << QStringLiteral("en");
}

void AppLocalizationsTest::startsInTheStoredLanguage() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    Preferences preferences = freshPreferences();
    // Only non-null rows write the key, so "first start" leaves it absent rather than empty.
    if (!stored.isNull()) {
        preferences.setString(QStringLiteral("language_code"), stored);
    }
    ThemeController theme(preferences);
    // follow() must come before loadTheme() so that the language read from the store reaches the
    // singleton.
    AppLocalizations::instance().follow(theme);

    theme.loadTheme();

    // Unsupported stored values such as "de" and "klingon" end in English.
    QCOMPARE(AppLocalizations::instance().activeLanguageCode(), expected);
}

void AppLocalizationsTest::followsTheLanguageMenu() {
    Preferences preferences = freshPreferences();
    ThemeController theme(preferences);
    auto& localizations = AppLocalizations::instance();
    localizations.follow(theme);

    // changeLanguage() reaches AppLocalizations only through the connection follow() made; Arabic
    // turns right-to-left on and Russian turns it off again.
    theme.changeLanguage(QStringLiteral("ar"));
    QCOMPARE(qtTrId("common.settings"), QStringLiteral("الإعدادات"));
    QVERIFY(localizations.isRightToLeft());

    theme.changeLanguage(QStringLiteral("ru"));
    QCOMPARE(qtTrId("common.settings"), QStringLiteral("Настройки"));
    QVERIFY(!localizations.isRightToLeft());
}

QTEST_MAIN(AppLocalizationsTest)
#include "app_localizations_test.moc"

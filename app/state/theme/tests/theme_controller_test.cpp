/*
 * Tests ThemeController over Preferences backed by an INI file in a temporary directory. start()
 * stands for a fresh launch: it flushes the previous run's Preferences, builds a new Preferences
 * and controller over the same file, and loads the theme. The tests cover the stored values being
 * read back, changes written out and restored on the next start, toggle order, language code
 * normalisation, signals emitted only for real changes, and an unwritable store.
 */
#include "services/preferences.h"
#include "theme/theme_controller.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Mode = ThemeController::ThemeMode;

class ThemeControllerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // init runs before each test function and each data row, so every case starts with an
        // empty store.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void firstStartIsSystemModeAndEnglish() {
        // Nothing is stored yet, so the defaults apply: System mode and "en".
        auto controller = start();
        QCOMPARE(controller->themeMode(), Mode::System);
        QCOMPARE(controller->storedLanguageCode(), QStringLiteral("en"));
    }

    // Each row: the mode in force, then the modes after one and after two toggles.
    void toggle_data() {
        QTest::addColumn<Mode>("from");
        QTest::addColumn<Mode>("first");
        QTest::addColumn<Mode>("second");
        // From System the first toggle goes to Dark, after which the mode alternates; from Light
        // the sequence is Dark, then Light.
        QTest::newRow("system") << Mode::System << Mode::Dark << Mode::Light;
        QTest::newRow("light") << Mode::Light << Mode::Dark << Mode::Light;
        QTest::newRow("dark") << Mode::Dark << Mode::Light << Mode::Dark;
    }

    void toggle() {
        QFETCH(Mode, from);
        QFETCH(Mode, first);
        QFETCH(Mode, second);
        auto controller = start();
        controller->setThemeMode(from);
        controller->toggleTheme();
        QCOMPARE(controller->themeMode(), first);
        controller->toggleTheme();
        QCOMPARE(controller->themeMode(), second);
        // A second start over the same file reads back the last toggle, showing each toggle is
        // stored.
        QCOMPARE(start()->themeMode(), second);
    }

    // What the store holds at start-up, and what the controller makes of it.
    void storedValues_data() {
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<QVariant>("storedLanguage");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << Mode::System << "en";
        QTest::newRow("dark, Persian") << QVariant("dark") << QVariant("fa") << Mode::Dark << "fa";
        QTest::newRow("light, Arabic")
            << QVariant("light") << QVariant("ar") << Mode::Light << "ar";
        QTest::newRow("system") << QVariant("system") << QVariant("ru") << Mode::System << "ru";
        QTest::newRow("unknown mode text")
            << QVariant("blue") << QVariant("en") << Mode::System << "en";
        // "DARK" is not taken as dark: the mode text is matched case-sensitively and falls back to
        // System.
        QTest::newRow("mode in capitals") << QVariant("DARK") << QVariant() << Mode::System << "en";
        // Kept as it is; the views fall back to English for a language they do not have.
        QTest::newRow("unknown language") << QVariant() << QVariant("xx") << Mode::System << "xx";
        // A stored "ru_KZ" is reduced to the bare language "ru" when loaded.
        QTest::newRow("country part") << QVariant() << QVariant("ru_KZ") << Mode::System << "ru";
    }

    void storedValues() {
        QFETCH(QVariant, storedMode);
        QFETCH(QVariant, storedLanguage);
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        {
            // The QSettings is destroyed at the end of the block, which writes the file before
            // start reads it.
            QSettings settings(iniPath(), QSettings::IniFormat);
            if (storedMode.isValid())
                settings.setValue("theme_mode", storedMode);
            if (storedLanguage.isValid())
                settings.setValue("language_code", storedLanguage);
        }
        auto controller = start();
        QCOMPARE(controller->themeMode(), mode);
        QCOMPARE(controller->storedLanguageCode(), language);
    }

    // The language menu's choice is stored as a bare language code, in force on the next start.
    void changeLanguage_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Arabic") << "ar"
                                << "ar";
        QTest::newRow("Russian with a country") << "ru_KZ"
                                                << "ru";
        QTest::newRow("BCP 47 form") << "fa-IR"
                                     << "fa";
        // A deprecated code is stored in its current form: "iw" becomes "he".
        QTest::newRow("deprecated code") << "iw"
                                         << "he";
    }

    void changeLanguage() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        auto controller = start();
        QSignalSpy changed(controller.get(), &ThemeController::localeChanged);
        controller->changeLanguage(chosen);
        QCOMPARE(controller->storedLanguageCode(), stored);
        QCOMPARE(changed.count(), 1);
        // Flushes the controller's settings so a separate QSettings reading the file sees the new
        // value.
        preferences_.back()->sync();
        QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("language_code").toString(),
                 stored);
        QCOMPARE(start()->storedLanguageCode(), stored);
    }

    void sameValueNotifiesNobody() {
        auto controller = start();
        QSignalSpy modeChanged(controller.get(), &ThemeController::themeModeChanged);
        QSignalSpy localeChanged(controller.get(), &ThemeController::localeChanged);
        controller->setThemeMode(Mode::System);
        // A UK English locale counts as the stored "en", so no localeChanged is emitted; loadTheme
        // with unchanged values emits nothing either.
        controller->changeLanguage(QLocale(QLocale::English, QLocale::UnitedKingdom));
        controller->loadTheme();
        QCOMPARE(modeChanged.count(), 0);
        QCOMPARE(localeChanged.count(), 0);
        controller->setThemeMode(Mode::Dark);
        // Setting the same mode a second time emits nothing, so the count stays at 1.
        controller->setThemeMode(Mode::Dark);
        QCOMPARE(modeChanged.count(), 1);
    }

    // A store that cannot be written does not stop the change; it lasts until the next start.
    void unwritableStoreKeepsTheChangeForThisRun() {
        // A plain file where the store's folder should be makes the INI path unwritable.
        QFile blocker(dir_->filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Preferences preferences(std::make_unique<QSettings>(
            dir_->filePath("not-a-folder/preferences.ini"), QSettings::IniFormat));
        // Built directly, without loadTheme, so only the in-memory change is checked.
        ThemeController controller(preferences);
        controller.setThemeMode(Mode::Dark);
        controller.changeLanguage("ar");
        QCOMPARE(controller.themeMode(), Mode::Dark);
        QCOMPARE(controller.storedLanguageCode(), QStringLiteral("ar"));
    }

private:
    QString iniPath() const { return dir_->filePath("preferences.ini"); }

    // A fresh start of the UI over the same stored preferences.
    std::unique_ptr<ThemeController> start() {
        // The run before has ended: its writes are done.
        if (!preferences_.empty())
            preferences_.back()->sync();
        // Each Preferences is kept in the vector because the controller holds a reference to it,
        // so a returned controller stays usable.
        preferences_.push_back(std::make_unique<Preferences>(
            std::make_unique<QSettings>(iniPath(), QSettings::IniFormat)));
        auto controller = std::make_unique<ThemeController>(*preferences_.back());
        controller->loadTheme();
        return controller;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::vector<std::unique_ptr<Preferences>> preferences_;
};

// No GUI application object is needed for these tests.
QTEST_GUILESS_MAIN(ThemeControllerTest)
#include "theme_controller_test.moc"

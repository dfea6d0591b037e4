#include "services/preferences.h"
#include "testing/await_task.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {

QCoro::Task<> written(QFuture<void> write) {
    co_await write;
}

} // namespace

// The store answers from memory and writes on a thread of its own; what it promises is that
// every change reaches the file, in the order made, and that a caller who asks learns of a
// write that failed.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void changesAreSeenAtOnceAndReachTheFile() {
        Preferences preferences(settingsAt(iniPath()));
        for (int i = 0; i < 500; ++i)
            preferences.setInt("counter", i);
        preferences.setString("theme_mode", "dark");
        preferences.setBool("remember_me", true);
        preferences.setStringList("selected_apps", {"a.exe", "b.exe"});
        preferences.setString("gone", "soon");
        preferences.remove("gone");

        QCOMPARE(preferences.getInt("counter"), 499);
        QCOMPARE(preferences.getString("theme_mode"), QStringLiteral("dark"));
        QCOMPARE(preferences.getBool("remember_me"), true);
        QCOMPARE(preferences.getStringList("selected_apps"), QStringList({"a.exe", "b.exe"}));
        QVERIFY(!preferences.contains("gone"));

        preferences.sync();
        QSettings file(iniPath(), QSettings::IniFormat);
        QCOMPARE(file.value("counter").toInt(), 499);
        QCOMPARE(file.value("theme_mode").toString(), QStringLiteral("dark"));
        QVERIFY(!file.contains("gone"));

        // A later start reads what was written, with the types the getters promise.
        Preferences restarted(settingsAt(iniPath()));
        QCOMPARE(restarted.getInt("counter"), 499);
        QCOMPARE(restarted.getBool("remember_me"), true);
        QCOMPARE(restarted.getStringList("selected_apps"), QStringList({"a.exe", "b.exe"}));
    }

    void pendingChangesAreWrittenBeforeTheStoreGoes() {
        {
            Preferences preferences(settingsAt(iniPath()));
            preferences.setString("language_code", "fa");
        }
        QCOMPARE(QSettings(iniPath(), QSettings::IniFormat).value("language_code").toString(),
                 QStringLiteral("fa"));
    }

    // A store that cannot be written keeps its values for this run, says so to whoever asks,
    // and writes them all once it can.
    void aFailedWriteIsReportedAndRetried() {
        const QString folder = dir_->filePath("blocked");
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = folder + "/preferences.ini";
        Preferences preferences(settingsAt(path));

        preferences.setString("theme_mode", "light");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, preferences.sync());
        preferences.setString("language_code", "ru");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 zuvo::test::awaitTask(written(preferences.flush())));
        QCOMPARE(preferences.getString("theme_mode"), QStringLiteral("light"));

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        zuvo::test::awaitTask(written(preferences.flush()));
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.value("theme_mode").toString(), QStringLiteral("light"));
        QCOMPARE(file.value("language_code").toString(), QStringLiteral("ru"));
    }

    // Holders keep references to the shared store; pointing it at another file keeps them
    // valid and finishes the writes of the file it leaves.
    void theSharedStoreMovesToAnotherFile() {
        const QString first = dir_->filePath("first.ini");
        const QString second = dir_->filePath("second.ini");
        QSettings(second, QSettings::IniFormat).setValue("theme_mode", "dark");

        Preferences::useFile(first);
        Preferences& held = Preferences::shared();
        held.setString("theme_mode", "light");
        Preferences::useFile(second);

        QCOMPARE(&Preferences::shared(), &held);
        QCOMPARE(held.getString("theme_mode"), QStringLiteral("dark"));
        QCOMPARE(QSettings(first, QSettings::IniFormat).value("theme_mode").toString(),
                 QStringLiteral("light"));
    }

private:
    QString iniPath() const { return dir_->filePath("preferences.ini"); }
    static std::unique_ptr<QSettings> settingsAt(const QString& path) {
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "preferences_test.moc"

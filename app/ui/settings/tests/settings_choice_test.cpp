// The per-application tunnelling choice of the settings screen: what is read back from the
// preferences, what a pick adds on each platform, and how the save writes, refuses a second
// press and reports a store that cannot be written. Preferences live in a temporary INI file.
#include "l10n/app_localizations.h"
#include "services/preferences.h"
#include "ui/settings/per_app_tunnelling_controller.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;
using Platform = PerAppTunnellingController::Platform;

namespace {

// The same key names the controller uses, so the tests can seed the store and read it back
// directly.
const QString kModeKey = QStringLiteral("apps_filter_mode");
const QString kAppsKey = QStringLiteral("selected_apps");

// The paths in model order, which is the order a save writes.
QStringList listed(PerAppTunnellingController& controller) {
    return controller.selectedApps()->paths();
}

} // namespace

class SettingsChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A zero pause lets load and save run as soon as the event loop turns, so the QTRY checks
        // do not wait.
        PerAppTunnellingController::setFramePause(0ms);
        // English texts, so messages can be compared word for word.
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    void init() {
        // A new folder for each test, so every test starts from an empty store; cleanup deletes
        // it.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // Points the shared Preferences at this test's file before any controller is made.
        Preferences::useFile(preferencesFile());
    }

    void cleanup() { folder_.reset(); }

    void storedChoiceIsReadOnce_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("kept");

        // With nothing stored, the mode falls back to allow and the list is empty.
        QTest::newRow("nothing stored")
            << Platform::Windows << QVariant() << QStringList() << "allow" << QStringList();
        // Tool.EXE and game.exe with trailing blanks pass the suffix check after trimming and are
        // kept untrimmed. notes.txt, the blank entry, C:\exe (no dot) and app.exe.bak fail it, and
        // the second Tool.EXE is a folded repeat.
        QTest::newRow("windows: capitals and blanks kept as stored, others dropped")
            << Platform::Windows << QVariant(QStringLiteral("disallow"))
            << QStringList{"C:\\Tools\\Tool.EXE",
                           "C:\\Games\\game.exe  ",
                           "C:\\notes.txt",
                           "C:\\Tools\\Tool.EXE",
                           "  ",
                           "C:\\exe",
                           "D:\\app.exe.bak"}
            << "disallow" << QStringList{"C:\\Tools\\Tool.EXE", "C:\\Games\\game.exe  "};
        // Absolute paths pass without a look at the disk, so " /opt/gone/app " stays with its
        // blanks. The relative path and the empty entry are dropped, and the repeat of curl is
        // folded.
        QTest::newRow("linux: absolute paths kept, missing ones too")
            << Platform::Linux << QVariant(QStringLiteral("allow"))
            << QStringList{"/usr/bin/curl", "relative/tool", " /opt/gone/app ", "/usr/bin/curl", ""}
            << "allow" << QStringList{"/usr/bin/curl", " /opt/gone/app "};
        // A mode the controller does not know is read and later written back unchanged.
        QTest::newRow("a mode of another kind is kept to be written back")
            << Platform::Windows << QVariant(QStringLiteral("block")) << QStringList() << "block"
            << QStringList();
    }

    void storedChoiceIsReadOnce() {
        QFETCH(Platform, platform);
        QFETCH(QVariant, storedMode);
        QFETCH(QStringList, stored);
        QFETCH(QString, mode);
        QFETCH(QStringList, kept);
        // An invalid QVariant leaves the mode key unwritten, which differs from storing an empty
        // string.
        if (storedMode.isValid())
            Preferences::shared().setString(kModeKey, storedMode.toString());
        if (!stored.isEmpty())
            Preferences::shared().setStringList(kAppsKey, stored);

        PerAppTunnellingController controller;
        controller.setPlatform(platform);
        // loading is already true at construction, before load is called.
        QVERIFY(controller.loading());
        controller.load();
        QTRY_VERIFY(!controller.loading());
        QCOMPARE(controller.mode(), mode);
        QCOMPARE(listed(controller), kept);

        // Dropped entries leave the store with the next save.
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        controller.save();
        // QTRY waits for the save coroutine to finish after its zero pause.
        QTRY_COMPARE(saved.size(), 1);
        Preferences::useFile(preferencesFile()); // read back from the file
        // Compared as an optional, so a missing key fails instead of matching.
        QCOMPARE(Preferences::shared().getString(kModeKey), std::optional(mode));
        QCOMPARE(Preferences::shared().getStringList(kAppsKey).value_or(QStringList()), kept);
    }

    void tooManyStoredAreCut() {
        QStringList stored;
        // The <= makes kMaxApps + 1 entries, app0 to app200, one more than allowed.
        for (int i = 0; i <= PerAppTunnellingController::kMaxApps; ++i)
            stored.append(QStringLiteral("C:\\Apps\\app%1.exe").arg(i));
        Preferences::shared().setStringList(kAppsKey, stored);
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        controller.load();
        QTRY_VERIFY(!controller.loading());
        // Only app200 is cut.
        QCOMPARE(listed(controller), stored.first(PerAppTunnellingController::kMaxApps));

        QSignalSpy messages(&controller, &PerAppTunnellingController::messageRequested);
        // The list is already full from the read, so even a valid new pick is refused with the
        // limit message.
        controller.addPath(QStringLiteral("C:\\Apps\\one-more.exe"));
        QCOMPARE(listed(controller).size(), PerAppTunnellingController::kMaxApps);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("At most 200 applications can be selected."));
    }

    void windowsPicksExeFiles_data() {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("messages");

        // A valid pick is listed and shown in the path field, with no message.
        QTest::newRow("one") << QStringList{"C:\\Program Files\\App\\App.exe"}
                             << QStringList{"C:\\Program Files\\App\\App.exe"}
                             << "C:\\Program Files\\App\\App.exe" << QStringList();
        // The blanks and the tab are trimmed, and the upper-case suffix passes.
        QTest::newRow("trimmed, any case")
            << QStringList{"  D:\\Games\\Game.EXE \t"} << QStringList{"D:\\Games\\Game.EXE"}
            << "D:\\Games\\Game.EXE" << QStringList();
        // The repeat of a.exe is not added again, but it moves the field back to it, and the
        // message names it by file name.
        QTest::newRow("twice listed once, the field shows the second pick")
            << QStringList{"C:\\a.exe", "C:\\b.exe", "C:\\a.exe"}
            << QStringList{"C:\\a.exe", "C:\\b.exe"} << "C:\\a.exe"
            << QStringList{"a.exe is already in the list."};
        // Refusals quote the trimmed path. The blank and empty picks add nothing and say nothing,
        // so the field keeps a.exe.
        QTest::newRow("other files refused, blank picks ignored")
            << QStringList{"C:\\a.exe", "C:\\setup.msi", "C:\\b.exe.txt ", "   ", ""}
            << QStringList{"C:\\a.exe"} << "C:\\a.exe"
            << QStringList{"Not an .exe file: C:\\setup.msi", "Not an .exe file: C:\\b.exe.txt"};
    }

    void windowsPicksExeFiles() {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, expected);
        QFETCH(QString, field);
        QFETCH(QStringList, messages);
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        QSignalSpy shown(&controller, &PerAppTunnellingController::messageRequested);
        for (const QString& path : picked)
            controller.addPath(path);
        QCOMPARE(listed(controller), expected);
        QCOMPARE(controller.pickedPath(), field);
        QStringList texts;
        // Each spy entry holds one emission's arguments; the first is the message text.
        for (const QList<QVariant>& message : shown)
            texts.append(message.first().toString());
        QCOMPARE(texts, messages);
    }

    void linuxPicksExecutableFiles() {
        // A file with the owner's execute bit, taken by its canonical path, the form the
        // controller lists.
        const QString tool = executable(QStringLiteral("tool"));
        const QString plain = folder_->filePath(QStringLiteral("notes.txt"));
        // An ordinary file without the execute bit; opening it only creates it.
        QVERIFY(QFile(plain).open(QIODevice::WriteOnly));
        // A symlink to the executable, so the test can show that the target is listed rather than
        // the link.
        QVERIFY(QFile::link(tool, folder_->filePath(QStringLiteral("tool-link"))));

        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Linux);
        QSignalSpy messages(&controller, &PerAppTunnellingController::messageRequested);

        controller.addPickedFile(
            QUrl::fromLocalFile(folder_->filePath(QStringLiteral("tool-link"))));
        // The engine sees the program the link leads to, so that is what is listed.
        QCOMPARE(listed(controller), QStringList{tool});
        QCOMPARE(controller.pickedPath(), tool);
        QVERIFY(messages.isEmpty());
        // Adding the target itself matches the canonical entry already listed and is reported as a
        // repeat.
        controller.addPath(tool);
        QCOMPARE(listed(controller), QStringList{tool});
        QCOMPARE(messages.takeFirst().first().toString(),
                 QStringLiteral("tool is already in the list."));

        // The plain file fails the execute check and the temporary folder fails isFile; both leave
        // the list and the field unchanged.
        for (const QString& refused : {plain, folder_->path()}) {
            controller.addPath(refused);
            QCOMPARE(listed(controller), QStringList{tool});
            QCOMPARE(messages.takeFirst().first().toString(),
                     QStringLiteral("Not an executable file: ") + refused);
        }
        QCOMPARE(controller.pickedPath(), tool);
    }

    void pickerAnswerThatIsNoLocalFile() {
        PerAppTunnellingController controller;
        QSignalSpy messages(&controller, &PerAppTunnellingController::messageRequested);
        // A remote URL is refused before any path check, with the browse error text.
        controller.addPickedFile(QUrl(QStringLiteral("https://example.com/app.exe")));
        QVERIFY(listed(controller).isEmpty());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().first().toString().startsWith(QStringLiteral("Browse failed: ")));
    }

    void removeKeepsTheOrderAndThePathField() {
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        for (const char* path : {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"})
            controller.addPath(QString::fromLatin1(path));
        controller.removePath(QStringLiteral("C:\\b.exe"));
        // Removing a path that was never listed changes nothing and sends no message.
        controller.removePath(QStringLiteral("C:\\not-listed.exe"));
        QCOMPARE(listed(controller), (QStringList{"C:\\a.exe", "C:\\c.exe"}));
        // The field shows the last successful add, c.exe.
        QCOMPARE(controller.pickedPath(), QStringLiteral("C:\\c.exe"));
        controller.removePath(QStringLiteral("C:\\c.exe"));
        // Removal never clears the field, so it still names c.exe after c.exe is gone.
        QCOMPARE(controller.pickedPath(), QStringLiteral("C:\\c.exe"));
        controller.addPath(QStringLiteral("C:\\b.exe"));
        // A re-added path goes to the end, not back to its old place.
        QCOMPARE(listed(controller), (QStringList{"C:\\a.exe", "C:\\b.exe"}));
    }

    void rowsAreTitledWithTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows") << "C:\\Program Files\\App\\App.exe"
                                 << "App.exe";
        QTest::newRow("unix") << "/usr/lib/firefox/firefox"
                              << "firefox";
        // The last separator wins, whichever kind it is.
        QTest::newRow("mixed separators") << "C:/Tools\\bin/tool.exe"
                                          << "tool.exe";
        // Without a separator the whole path is the name.
        QTest::newRow("no separator") << "tool.exe"
                                      << "tool.exe";
    }

    void rowsAreTitledWithTheFileName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        // The model is used alone, without a controller, so any path string is accepted.
        SelectedAppsModel rows;
        rows.add(path);
        const QModelIndex row = rows.index(0);
        QCOMPARE(rows.data(row, SelectedAppsModel::NameRole).toString(), name);
        QCOMPARE(rows.data(row, SelectedAppsModel::PathRole).toString(), path);
    }

    void saveWritesOnceEvenWhenPressedTwice() {
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        controller.load();
        QTRY_VERIFY(!controller.loading());
        // Mode and list are set after load has finished, so they are what the save writes.
        controller.setMode(PerAppTunnellingController::kDisallow);
        controller.addPath(QStringLiteral("C:\\b.exe"));
        controller.addPath(QStringLiteral("C:\\a.exe"));
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        QSignalSpy messages(&controller, &PerAppTunnellingController::messageRequested);

        // Each further press comes with another choice, so a second write would show in the file.
        controller.save();
        // saving turns true at once, before the write has run.
        QVERIFY(controller.saving());
        // c.exe is added after the paths were copied, and the second press is ignored, so neither
        // reaches the file.
        controller.addPath(QStringLiteral("C:\\c.exe"));
        controller.save();
        QTRY_COMPARE(saved.size(), 1);
        // Waits until every queued write is on disk, so a stray second save would show before the
        // count is checked again.
        QVERIFY(waitForPreferencesFlush());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(),
                 QStringLiteral("Settings saved. Reconnect VPN to apply changes."));
        QVERIFY(messages.isEmpty());
        // The view is closing: a press now must neither save nor close again.
        QVERIFY(controller.saving());
        // d.exe comes after the successful save, and this press is ignored because saving stayed
        // true.
        controller.addPath(QStringLiteral("C:\\d.exe"));
        controller.save();
        QVERIFY(waitForPreferencesFlush());
        QCOMPARE(saved.size(), 1);
        QVERIFY(messages.isEmpty());

        Preferences::useFile(preferencesFile());
        QCOMPARE(Preferences::shared().getString(kModeKey), std::optional<QString>("disallow"));
        QCOMPARE(Preferences::shared().getStringList(kAppsKey),
                 std::optional(QStringList{"C:\\b.exe", "C:\\a.exe"}));
    }

    void allowWithNoAppsIsSaved() {
        PerAppTunnellingController controller;
        // Nothing changes after load: the default allow and an empty list still produce a write of
        // both keys.
        controller.load();
        QTRY_VERIFY(!controller.loading());
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        controller.save();
        QTRY_COMPARE(saved.size(), 1);
        Preferences::useFile(preferencesFile());
        QCOMPARE(Preferences::shared().getString(kModeKey), std::optional<QString>("allow"));
        // The "absent" fallback tells a written empty list from a key that was never written.
        QCOMPARE(Preferences::shared().getStringList(kAppsKey).value_or(QStringList{"absent"}),
                 QStringList());
    }

    void failedWriteKeepsTheChoiceForAnotherTry() {
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        controller.load();
        QTRY_VERIFY(!controller.loading());
        controller.addPath(QStringLiteral("C:\\a.exe"));
        // A folder where the file should be: no account, root included, can write it.
        QVERIFY(QFile::remove(preferencesFile()) || !QFile::exists(preferencesFile()));
        // mkpath makes a folder under the file's name, so the store cannot write its file there.
        QVERIFY(QDir().mkpath(preferencesFile()));
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        QSignalSpy messages(&controller, &PerAppTunnellingController::messageRequested);

        controller.save();
        QTRY_COMPARE(messages.size(), 1);
        // The store's reason follows the save_failed text.
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Save failed: Preferences could not be written"));
        // Only a failed write clears saving, so OK works again.
        QVERIFY(!controller.saving());
        QVERIFY(saved.isEmpty());
        // The choice stays in memory for the retry.
        QCOMPARE(listed(controller), QStringList{"C:\\a.exe"});

        // With the folder gone, the file path is free again.
        QVERIFY(QDir(preferencesFile()).removeRecursively());
        // The store's first failure must not fail every save after it.
        controller.save();
        QTRY_COMPARE(saved.size(), 1);
        // No second failure message: the retry succeeds.
        QCOMPARE(messages.size(), 1);
        Preferences::useFile(preferencesFile());
        QCOMPARE(Preferences::shared().getStringList(kAppsKey),
                 std::optional(QStringList{"C:\\a.exe"}));
    }

    // What the next connection does, as the screen tells it: an empty list sends every app
    // through the VPN whatever the mode, and a stored mode the engine does not know adds no
    // program rule.
    void effectOfTheChoice_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<PerAppTunnellingController::Effect>("effect");
        using Effect = PerAppTunnellingController::Effect;
        const QStringList one{QStringLiteral("C:\\a.exe")};
        QTest::newRow("allow, nothing listed") << "allow" << QStringList() << Effect::everyApp;
        QTest::newRow("disallow, nothing listed")
            << "disallow" << QStringList() << Effect::everyApp;
        QTest::newRow("allow, listed") << "allow" << one << Effect::onlyListed;
        QTest::newRow("disallow, listed") << "disallow" << one << Effect::allButListed;
        QTest::newRow("block, listed") << "block" << one << Effect::allButListed;
        QTest::newRow("unknown mode, listed") << "Allow" << one << Effect::everyApp;
    }

    void effectOfTheChoice() {
        QFETCH(QString, mode);
        QFETCH(QStringList, apps);
        QFETCH(PerAppTunnellingController::Effect, effect);
        PerAppTunnellingController controller;
        controller.setPlatform(Platform::Windows);
        QSignalSpy changes(&controller, &PerAppTunnellingController::effectChanged);
        controller.setMode(mode);
        for (const QString& app : apps)
            controller.addPath(app);
        QCOMPARE(controller.effect(), effect);
        QVERIFY(!changes.isEmpty() || effect == PerAppTunnellingController::Effect::everyApp);
        // Taking the last app off turns it back to every app.
        for (const QString& app : apps)
            controller.removePath(app);
        QCOMPARE(controller.effect(), PerAppTunnellingController::Effect::everyApp);
    }

    // The user leaves while the write is under way: it still completes, and nothing reaches
    // the view that is gone.
    void viewGoneWhileSaving() {
        auto controller = std::make_unique<PerAppTunnellingController>();
        controller->setPlatform(Platform::Windows);
        controller->addPath(QStringLiteral("C:\\a.exe"));
        // A 20 ms pause lets the controller be destroyed while the write still waits.
        PerAppTunnellingController::setFramePause(20ms);
        controller->save();
        // Destroys the controller mid-save; the coroutine's own copies of the mode and the list
        // carry the write through.
        controller.reset();
        // Reads the INI file with QSettings directly, since no controller is left to report the
        // save.
        QTRY_COMPARE(
            QSettings(preferencesFile(), QSettings::IniFormat).value(kAppsKey).toStringList(),
            QStringList{"C:\\a.exe"});
        // Restores the zero pause, which every controller shares, so later tests do not wait.
        PerAppTunnellingController::setFramePause(0ms);
        Preferences::useFile(preferencesFile());
        QCOMPARE(Preferences::shared().getStringList(kAppsKey),
                 std::optional(QStringList{"C:\\a.exe"}));
    }

private:
    // Every change made so far is in the file.
    static bool waitForPreferencesFlush() {
        // flush hands back a future that finishes once the pending writes are done.
        const QFuture<void> flushed = Preferences::shared().flush();
        // qWaitFor keeps the event loop turning and returns false if the future has not finished
        // within its default timeout.
        return QTest::qWaitFor([&] { return flushed.isFinished(); });
    }

    // The file inside this test's temporary folder; init points Preferences at it.
    QString preferencesFile() const { return folder_->filePath(QStringLiteral("preferences.ini")); }

    QString executable(const QString& name) const {
        const QString path = folder_->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("cannot create %s", qPrintable(path));
        // Canonical, so it compares equal to what the controller stores even if the temporary
        // folder's path passes through a symlink.
        return QFileInfo(path).canonicalFilePath();
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

// A test main without a GUI application, which is enough for the timers and signals used here.
QTEST_GUILESS_MAIN(SettingsChoiceTest)
#include "settings_choice_test.moc"

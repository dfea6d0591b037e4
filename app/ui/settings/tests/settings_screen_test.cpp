// The settings screen as the user meets it: opened on the window's navigation, edited by
// clicks, closed by "OK" (once, however often it is pressed) or kept open by a store that cannot
// be written; the file picker behind "Browse"; and every state of its views photographed in the
// light and dark themes and in Arabic and Persian under <build>/screenshots/settings_*.png.
#include "l10n/app_localizations.h"
#include "services/preferences.h"
#include "testing/offscreen_render.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"
#include "theme/theme_controller.h"
#include "ui/settings/per_app_tunnelling_controller.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;
using Mode = ThemeController::ThemeMode;

using zuvo::test::click;

namespace {

const QUrl kWindowsPage(QStringLiteral("qrc:/qt/qml/Zuvo/App/settings/SettingsWindowsPage.qml"));
const QUrl kLinuxPage(QStringLiteral("qrc:/qt/qml/Zuvo/App/settings/SettingsLinuxPage.qml"));
const QUrl kSettingsPage(QStringLiteral("qrc:/qt/qml/Zuvo/App/settings/SettingsPage.qml"));
// Unlike the three pages above, which come from the compiled resources, the navigation host is a
// local file; the macro supplies its directory at compile time, and string literal concatenation
// joins it to the file name.
const QUrl kNavigation =
    QUrl::fromLocalFile(QStringLiteral(ZUVO_USER_PAGES_TEST_DIR "/SettingsNavigation.qml"));
// Every offscreen view in this test uses this one size, so each screenshot variant has the same
// dimensions.
const QSize kWindowSize(560, 760);
// Long enough to photograph the spinner of a read or write that is about to start.
constexpr auto kHeldPause = 4000ms;

// findChild searches the QObject children of root recursively, not the visual item tree. A missing
// name ends the whole run through qFatal instead of returning null, so callers can use the result
// directly.
QQuickItem* itemIn(QObject* root, const char* objectName) {
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    if (!item)
        qFatal("no item %s", objectName);
    return item;
}

// Maps the point at half the width on the item's top edge into scene coordinates. Two items with
// different parents can then be compared left to right; an item 120 wide whose left edge is at
// scene x 400 gives 460.
qreal centreX(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, 0)).x();
}

// value<T*>() gives null when the QML property is absent or holds an object of another type, and
// the callers dereference the result at once.
PerAppTunnellingController* controllerOf(QObject* view) {
    return view->property("controller").value<PerAppTunnellingController*>();
}

} // namespace

class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    // The one QML engine is a member, prepared once here and shared by every view of every test
    // function.
    void initTestCase() {
        zuvo::test::setUpUiTestEnvironment();
        zuvo::test::prepareEngine(engine_);
    }

    void init() {
        // init runs before each test function and each data row, so every run gets its own empty
        // folder for the preferences file and the executables; cleanup deletes it.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // The store is pointed at a file that does not exist yet, so each run starts with no saved
        // choice.
        Preferences::useFile(preferencesFile());
        PerAppTunnellingController::setFramePause(0ms);
    }

    void cleanup() {
        // The pause is reset here as well, because a failing check in screenshots returns before
        // that test sets it back to zero itself.
        PerAppTunnellingController::setFramePause(0ms);
        // Theme and language belong to process-wide singletons, so a screenshots row would
        // otherwise carry its theme and language into the next test.
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
        folder_.reset();
    }

    // "OK" pressed twice writes once and closes the screen once: the home page stays.
    void okClosesTheScreenOnce() {
        // The list is seeded before the window exists, so the controller's load finds two
        // applications.
        Preferences::shared().setStringList(QStringLiteral("selected_apps"),
                                            {executable("browser"), executable("mail")});
        zuvo::test::OffscreenView window(engine_, kNavigation, kWindowSize);
        QObject* view = openSettings(window);
        PerAppTunnellingController& controller = *controllerOf(view);

        click(itemIn(view, "disallowChoice"));
        QCOMPARE(controller.mode(), PerAppTunnellingController::kDisallow);
        // The file already exists, so executable only returns the same canonical path that the
        // seeded list holds.
        click(removeButtonOf(view, executable("browser")));
        QCOMPARE(controller.selectedApps()->paths(), QStringList{executable("mail")});

        // The spy is attached before the first click so that the single emission is counted.
        QSignalSpy saved(&controller, &PerAppTunnellingController::saved);
        QQuickItem* ok = itemIn(view, "saveButton");
        click(ok);
        click(ok);
        // A depth of 1 means only the home page is left in the navigation; depth is 2 while the
        // settings screen is open.
        QTRY_COMPARE(window.root()->property("depth").toInt(), 1);
        // A second close would follow a second write, by the end of the transition.
        QTRY_VERIFY(!window.root()->property("busy").toBool());
        // Waiting for the flush ensures the write has reached the file before the store is
        // reopened and read back.
        const QFuture<void> flushed = Preferences::shared().flush();
        QTRY_VERIFY(flushed.isFinished());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(window.root()->property("depth").toInt(), 1);
        QCOMPARE(snackBarText(window.window().property("snackBars")),
                 QStringLiteral("Settings saved. Reconnect VPN to apply changes."));

        // Reopening the store on the same file reads what was written to disk rather than what the
        // shared instance holds in memory.
        Preferences::useFile(preferencesFile());
        QCOMPARE(Preferences::shared().getString(QStringLiteral("apps_filter_mode")),
                 std::optional<QString>("disallow"));
        QCOMPARE(Preferences::shared().getStringList(QStringLiteral("selected_apps")),
                 std::optional(QStringList{executable("mail")}));
    }

    // The page stays open with the reason, and going back then leaves without saving.
    void failedSaveKeepsTheScreenOpen() {
        zuvo::test::OffscreenView window(engine_, kNavigation, kWindowSize);
        QObject* view = openSettings(window);
        controllerOf(view)->addPath(executable("browser"));
        // The folder is made only after the screen has loaded, so only the save runs into it.
        QVERIFY(QDir().mkpath(preferencesFile())); // a folder where the file should be

        click(itemIn(view, "saveButton"));
        QTRY_VERIFY(!controllerOf(view)->saving());
        // A failure is reported on the page's own snackbar host, whereas the success message in
        // okClosesTheScreenOnce appears on the window's.
        QCOMPARE(snackBarText(view->findChild<QObject*>(QStringLiteral("pageSnackBars"))),
                 QStringLiteral("Save failed: Preferences could not be written"));
        QCOMPARE(window.root()->property("depth").toInt(), 2);
        // The button must leave its busy state after the failure, or a second attempt could not be
        // seen to start.
        QCOMPARE(itemIn(view, "saveButton")->property("busy").toBool(), false);

        click(itemIn(view, "appBarNavigation"));
        QTRY_COMPARE(window.root()->property("depth").toInt(), 1);
    }

    // "Browse" opens the product's file dialog: a typed path leads to a folder, the keyboard
    // opens a subfolder, the platform's filter decides what shows, and "Open" lists the file.
    // Escape closes the dialog alone; the next one leaves the page.
    void browsePicksAFile_data() {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("hidden");
        // An empty hidden value means no file should be filtered out; the test then creates
        // notes.txt, which must be listed.
        QTest::newRow("linux: any file shows") << kLinuxPage << "tool" << QString();
        QTest::newRow("windows: .exe only, in any case")
            << kWindowsPage << "Game.EXE" << QStringLiteral("readme.txt");
    }

    void browsePicksAFile() {
        QFETCH(QUrl, page);
        QFETCH(QString, file);
        QFETCH(QString, hidden);
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("apps")));
        // executable takes a const char*, so the name goes through Latin-1; the file is created
        // inside the apps subfolder.
        const QString picked = executable(("apps/" + file).toLatin1().constData());
        const QString other = hidden.isEmpty() ? QStringLiteral("notes.txt") : hidden;
        QFile plain(folder_->filePath(QStringLiteral("apps/") + other));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        zuvo::test::OffscreenView view(engine_, page, kWindowSize);
        // Key clicks are sent to the window, so it must be active before they are.
        QVERIFY(QTest::qWaitForWindowActive(&view.window()));
        PerAppTunnellingController& controller = *controllerOf(view.root());
        QTRY_VERIFY(itemIn(view.root(), "browseButton")->isVisible());
        // closeRequested is declared in QML and has no C++ member pointer, so the string-based
        // SIGNAL form is used.
        QSignalSpy leaves(view.root(), SIGNAL(closeRequested()));
        const QQuickWindow& window = view.window();
        // Gives null while no visible entry of that name exists, which lets QTRY_VERIFY keep
        // polling.
        const auto entry = [&](const QString& name) {
            return zuvo::test::findVisibleItem(window, QStringLiteral("filePickerEntry_") + name);
        };

        click(itemIn(view.root(), "browseButton"));
        QObject* dialog = view.root()->findChild<QObject*>(QStringLiteral("filePicker"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Typing the temporary folder's path and pressing Return moves the dialog there, where
        // apps is its only subfolder.
        zuvo::test::typeText(zuvo::test::findItem(window, QStringLiteral("filePickerPath")),
                             folder_->path());
        QTest::keyClick(&view.window(), Qt::Key_Return);
        QTRY_VERIFY(entry(QStringLiteral("apps")));

        QTest::keyClick(&view.window(), Qt::Key_Down);
        QTest::keyClick(&view.window(), Qt::Key_Return);
        QTRY_VERIFY(entry(file));
        // The other file must be listed exactly when no file is meant to be hidden.
        QCOMPARE(entry(other) != nullptr, hidden.isEmpty());

        click(entry(file));
        click(zuvo::test::findItem(window, QStringLiteral("filePickerOpen")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(controller.selectedApps()->paths(), QStringList{picked});
        // The chosen file is both added to the list and shown as the picked path.
        QCOMPARE(controller.pickedPath(), picked);

        click(itemIn(view.root(), "browseButton"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The first Escape is taken by the dialog alone, so the page must not yet have asked to
        // close.
        QTest::keyClick(&view.window(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(leaves.size(), 0);
        QTest::keyClick(&view.window(), Qt::Key_Escape);
        QTRY_COMPARE(leaves.size(), 1);
    }

    void screenshots_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        // Arabic and Persian cover right-to-left layout, one in each theme.
        QTest::newRow("light") << Mode::Light << "en";
        QTest::newRow("dark") << Mode::Dark << "en";
        QTest::newRow("arabic") << Mode::Light << "ar";
        QTest::newRow("persian") << Mode::Dark << "fa";
    }

    // Loading, empty, a list, saving; the Linux view; the error page.
    void screenshots() {
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        ThemeController::instance().setThemeMode(mode);
        AppLocalizations::instance().apply(language);
        // The data tag becomes the file suffix, for example settings_list_arabic.
        const QString variant = QString::fromLatin1(QTest::currentDataTag());
        const bool rightToLeft = language == u"ar" || language == u"fa";

        // The long pause keeps the controller loading long enough to photograph its spinner; the
        // 30-second timeout allows for the 4-second pause.
        PerAppTunnellingController::setFramePause(kHeldPause);
        zuvo::test::OffscreenView windows(engine_, kWindowsPage, kWindowSize);
        PerAppTunnellingController& controller = *controllerOf(windows.root());
        windows.grabToPng(QStringLiteral("settings_loading_") + variant);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.loading(), 30000);
        // The pause returns to zero before editing, so the steps that follow do not wait.
        PerAppTunnellingController::setFramePause(0ms);

        windows.grabToPng(QStringLiteral("settings_empty_") + variant);
        QVERIFY(itemIn(windows.root(), "noApps")->isVisible());

        // These paths are added as text only and need no files; the long folder name exercises a
        // row too long for one line.
        for (const char* path : {"C:\\Program Files\\Mozilla Firefox\\firefox.exe",
                                 "C:\\Program Files (x86)\\Steam\\steam.exe",
                                 "D:\\Games\\A folder with a name far too long for one line\\"
                                 "Game Launcher.exe",
                                 "C:\\Users\\Sam\\AppData\\Local\\Telegram Desktop\\Telegram.exe"})
            controller.addPath(QString::fromLatin1(path));
        controller.setMode(PerAppTunnellingController::kDisallow);
        windows.grabToPng(QStringLiteral("settings_list_") + variant);
        QVERIFY(!itemIn(windows.root(), "noApps")->isVisible());
        // The whole view mirrors, the path field and its button included.
        QCOMPARE(centreX(itemIn(windows.root(), "browseButton")) <
                     centreX(itemIn(windows.root(), "pathField")),
                 rightToLeft);

        // The file picker over a folder with a subfolder, two applications and a file the
        // filter hides.
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("Games")));
        // Each file gets 1536 bytes of content, so none of them is empty.
        for (const char* name : {"Steam.exe", "Telegram.exe", "readme.txt"}) {
            QFile file(folder_->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1536, 'x'));
        }
        QObject* picker = windows.root()->findChild<QObject*>(QStringLiteral("filePicker"));
        // The folder is set directly on the picker instead of being typed, and open is called by
        // name on the QML object.
        picker->setProperty("currentFolder", QUrl::fromLocalFile(folder_->path()));
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(zuvo::test::findVisibleItem(windows.window(),
                                                QStringLiteral("filePickerEntry_Telegram.exe")));
        windows.grabToPng(QStringLiteral("settings_picker_") + variant);
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());

        // The pause is raised again before the click, so the saving state lasts long enough for
        // the check and the screenshot that follow.
        PerAppTunnellingController::setFramePause(kHeldPause);
        click(itemIn(windows.root(), "saveButton"));
        QVERIFY(controller.saving());
        windows.grabToPng(QStringLiteral("settings_saving_") + variant);
        // The window's snackbar text stays empty until the save has finished.
        QTRY_VERIFY_WITH_TIMEOUT(!snackBarText(windows.window().property("snackBars")).isEmpty(),
                                 30000);
        PerAppTunnellingController::setFramePause(0ms);

        zuvo::test::OffscreenView linuxView(engine_, kLinuxPage, kWindowSize);
        QTRY_VERIFY(!controllerOf(linuxView.root())->loading());
        // The files are created on disk, so these Linux paths exist.
        controllerOf(linuxView.root())->addPath(executable("firefox-esr"));
        controllerOf(linuxView.root())->addPath(executable("thunderbird"));
        linuxView.grabToPng(QStringLiteral("settings_linux_") + variant);

        // The platform page URL points at a QML file that does not exist in the temporary folder,
        // so loading it fails and the error page shows instead.
        zuvo::test::OffscreenView failed(
            engine_, kSettingsPage, kWindowSize,
            {{QStringLiteral("platformPageUrl"),
              QUrl::fromLocalFile(folder_->filePath(QStringLiteral("Missing.qml")))}});
        QQuickItem* error = itemIn(failed.root(), "settingsError");
        QTRY_VERIFY(error->isVisible());
        // The status text must begin with the first line of the translated open_failed message
        // followed by a line break; whatever comes after the break is not checked.
        QVERIFY(error->findChild<QObject*>(QStringLiteral("statusText"))
                    ->property("text")
                    .toString()
                    .startsWith(qtTrId("settings.error.open_failed").section(u'\n', 0, 0) + u'\n'));
        failed.grabToPng(QStringLiteral("settings_error_") + variant);
    }

private:
    // Opens the settings screen the way the home shell does and waits until its platform's
    // view is ready to use.
    QObject* openSettings(zuvo::test::OffscreenView& window) {
        QObject* navigation = window.root();
        // openSettings is a QML function on the navigation root; it gets an empty map as its
        // argument.
        QMetaObject::invokeMethod(navigation, "openSettings", Q_ARG(QVariant, QVariantMap()));
        QObject* page = navigation->findChild<QObject*>(QStringLiteral("settingsPage"));
        if (!page)
            qFatal("the settings screen did not open");
        auto* loader = page->findChild<QObject*>(QStringLiteral("platformView"));
        QObject* view = nullptr;
        // The loader's item is read again on every poll because it may be created later. The view
        // counts as ready once it exists, its controller has finished loading and the navigation
        // has ended its transition.
        const bool ready = QTest::qWaitFor(
            [&] {
                view = loader->property("item").value<QObject*>();
                return view && !controllerOf(view)->loading() &&
                       !navigation->property("busy").toBool();
            },
            30000);
        if (!ready)
            qFatal("the settings view did not become ready");
        return view;
    }

    // List rows hang in the visual tree only, so they are looked up there.
    static QQuickItem* removeButtonOf(QObject* view, const QString& path) {
        // Walks the visual children breadth first from the view and takes the first item whose
        // path property matches. An item without that property reads as an empty string, so an
        // empty path would match the first such item.
        QList<QQuickItem*> pending{qobject_cast<QQuickItem*>(view)};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->property("path").toString() == path)
                return visualChild(item, "removeApp");
            pending.append(item->childItems());
        }
        qFatal("no row for %s", qPrintable(path));
    }

    static QQuickItem* visualChild(QQuickItem* root, const char* objectName) {
        QList<QQuickItem*> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(objectName))
                return item;
            pending.append(item->childItems());
        }
        qFatal("no item %s", objectName);
    }

    // The window's snackBars property arrives as a QVariant, so this overload unwraps it. A null
    // host gives an empty string, which screenshots reads as no message shown yet.
    static QString snackBarText(const QVariant& host) {
        return snackBarText(host.value<QObject*>());
    }
    static QString snackBarText(QObject* host) {
        return host ? host->property("shownText").toString() : QString();
    }

    // Same file name in every test, but inside that test's own folder.
    QString preferencesFile() const { return folder_->filePath(QStringLiteral("preferences.ini")); }

    // An executable file of that name, made once per test.
    QString executable(const char* name) const {
        // The existence check lets repeated calls with one name reuse the same file.
        // canonicalFilePath returns an empty string for a missing file, so the file must be
        // created first; comparisons with the controller's paths use this canonical form.
        const QString path = folder_->filePath(QString::fromLatin1(name));
        if (!QFile::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                qFatal("cannot create %s", qPrintable(path));
        }
        return QFileInfo(path).canonicalFilePath();
    }

    // Members are destroyed in reverse order, so folder_ goes before the engine.
    QQmlEngine engine_;
    std::unique_ptr<QTemporaryDir> folder_;
};

// QTEST_MAIN, unlike the GUI-less main of the connect test, creates a GUI application object,
// which the Quick windows need.
QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"

/*
 * Holds the per-application tunnelling choice in memory for the settings view and moves it to and
 * from the shared Preferences. load() starts one read of the mode and the application list, and
 * drops stored entries that do not look like an application of the current platform. addPickedFile
 * and addPath check each new pick against the platform, the list and the limit before it goes into
 * the SelectedAppsModel, and they report refusals through messageRequested. save() copies the
 * choice and writes both keys. Reads and writes run as coroutines that first sleep for the shared
 * frame pause, and a QPointer lets them notice a controller destroyed during that sleep.
 */
#include "ui/settings/per_app_tunnelling_controller.h"

#include "l10n/app_localizations.h"
#include "services/preferences.h"
#include "utils/guarded_start.h"

#include <QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <exception>

namespace {

// The store keys for the mode and the list; the test seeds and reads these same names, so both
// must change together.
const QString kModeKey = QStringLiteral("apps_filter_mode");
const QString kAppsKey = QStringLiteral("selected_apps");

// A function-local static, so one pause serves every controller: a change through setFramePause
// applies to the next load or save of any of them. It starts at 16 ms.
std::chrono::milliseconds& framePauseSetting() {
    static std::chrono::milliseconds pause{16};
    return pause;
}

// The store's reason when the choice could not be written, or nothing.
std::optional<QString> writeChoice(const QString& mode, const QStringList& apps) {
    // Any std::exception from the store becomes its what() text, so saveAsync can show the reason
    // instead of the exception leaving the coroutine. The mode is written before the list, and
    // sync follows both.
    try {
        Preferences& preferences = Preferences::shared();
        preferences.setString(kModeKey, mode);
        preferences.setStringList(kAppsKey, apps);
        preferences.sync();
        return std::nullopt;
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    }
}

} // namespace

std::chrono::milliseconds PerAppTunnellingController::framePause() {
    return framePauseSetting();
}

void PerAppTunnellingController::setFramePause(std::chrono::milliseconds pause) {
    framePauseSetting() = pause;
}

PerAppTunnellingController::PerAppTunnellingController(QObject* parent)
    : QObject(parent),
#ifdef Q_OS_WIN
      platform_(Platform::Windows)
#else
      platform_(Platform::Linux)
#endif
{
}

void PerAppTunnellingController::setPlatform(Platform platform) {
    if (platform_ == platform)
        return;
    platform_ = platform;
    emit platformChanged();
}

void PerAppTunnellingController::setMode(const QString& mode) {
    if (mode_ == mode)
        return;
    mode_ = mode;
    emit modeChanged();
}

void PerAppTunnellingController::load() {
    // Only the first call reads: later calls, even after the read has finished, cannot overwrite
    // edits made in memory since.
    if (loadStarted_)
        return;
    loadStarted_ = true;
    startGuarded(loadAsync());
}

QCoro::Task<> PerAppTunnellingController::loadAsync() {
    // The pointer turns null if the controller is destroyed during the sleep, and the read is then
    // skipped.
    const QPointer<PerAppTunnellingController> self(this);
    co_await QCoro::sleepFor(framePause());
    if (!self)
        co_return;
    _readStored();
    // _readStored catches its own failures, so loading ends even when the read failed.
    _setLoading(false);
}

void PerAppTunnellingController::_readStored() {
    try {
        const Preferences& preferences = Preferences::shared();
        // A missing key gives kAllow; any other stored text, such as "block", is kept as is and
        // written back by the next save.
        const QString mode = preferences.getString(kModeKey).value_or(kAllow);
        QStringList kept;
        // Kept entries are appended as stored, blanks included, because the trim in _keepsStored
        // only serves the check. On Windows "C:\Games\game.exe  " is kept with its trailing
        // blanks, while "C:\exe" and "D:\app.exe.bak" are dropped.
        for (const QString& entry : preferences.getStringList(kAppsKey).value_or(QStringList())) {
            if (_keepsStored(entry))
                kept.append(entry);
        }
        setMode(mode);
        // replace folds repeats before the limit applies, so a duplicate does not use up one of
        // the kMaxApps places.
        apps_.replace(kept);
        // The cut keeps the first kMaxApps in stored order. With 201 stored, app0 to app199 stay
        // and app200 goes, and the next save removes it from the store.
        if (apps_.count() > kMaxApps) {
            apps_.replace(apps_.paths().first(kMaxApps));
            qDebug().noquote() << QStringLiteral("More than %1 applications stored; the rest "
                                                 "are left out.")
                                      .arg(kMaxApps);
        }
    } catch (const std::exception& failure) {
        const QString view =
            platform_ == Platform::Windows ? QStringLiteral("Windows") : QStringLiteral("Linux");
        qDebug().noquote() << view + QStringLiteral(" settings load error: ") +
                                  QString::fromUtf8(failure.what());
    }
}

bool PerAppTunnellingController::_keepsStored(const QString& entry) const {
    // A text check only: an application that is missing today (an unplugged drive) stays listed.
    const QString trimmed = entry.trimmed();
    // An entry longer than kMaxPathLength after trimming is dropped on either platform.
    if (trimmed.size() > kMaxPathLength)
        return false;
    if (platform_ == Platform::Windows)
        return trimmed.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    // On Linux an absolute path is enough; existence and the execute bit are checked only for new
    // picks.
    return trimmed.startsWith(QLatin1Char('/'));
}

std::optional<QString> PerAppTunnellingController::_entryForPicked(const QString& path) const {
    if (platform_ == Platform::Windows) {
        // Windows picks are stored trimmed, so "  D:\Games\Game.EXE \t" becomes
        // "D:\Games\Game.EXE".
        const QString trimmed = path.trimmed();
        if (trimmed.isEmpty() || !trimmed.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            return std::nullopt;
        return trimmed;
    }
    // Blanks may end a file name here, so the path is taken as picked. The execute bit is what
    // makes a program on Linux; the file dialog cannot filter on it.
    const QFileInfo file(path);
    // isFile follows a symlink and rejects folders; isExecutable needs the execute permission.
    if (path.isEmpty() || !file.isFile() || !file.isExecutable())
        return std::nullopt;
    // The canonical path resolves symlinks, so a link and its target give one entry, the target.
    return file.canonicalFilePath();
}

void PerAppTunnellingController::addPickedFile(const QUrl& file) {
    // A remote URL cannot name a program on this computer, so the view is told and nothing is
    // added.
    if (!file.isLocalFile()) {
        emit messageRequested(
            qtTrId("settings.error.browse_failed")
                .arg(QStringLiteral("not a file on this computer: ") + file.toDisplayString()));
        return;
    }
    // The engine compares the paths the system reports, with the system's separators.
    addPath(QDir::toNativeSeparators(file.toLocalFile()));
}

void PerAppTunnellingController::addPath(const QString& path) {
    // Blank input is ignored without a message.
    if (path.trimmed().isEmpty())
        return;
    const std::optional<QString> entry = _entryForPicked(path);
    if (!entry) {
        // The picker's filter is a suggestion: a typed name or "All files" gets past it.
        emit messageRequested(platform_ == Platform::Windows
                                  ? qtTrId("settings.windows.not_exe").arg(path.trimmed())
                                  : qtTrId("settings.linux.not_executable").arg(path));
        return;
    }
    // This check comes before the limit, so re-picking a listed app when the list is full still
    // reports it as listed and points the path field at it.
    if (apps_.contains(*entry)) {
        _setPickedPath(*entry);
        emit messageRequested(
            qtTrId("settings.already_listed").arg(SelectedAppsModel::displayName(*entry)));
        return;
    }
    // With kMaxApps (200) listed, the 201st pick is refused.
    if (apps_.count() >= kMaxApps) {
        emit messageRequested(qtTrId("settings.error.too_many_apps")
                                  .arg(AppLocalizations::instance().format().number(kMaxApps)));
        return;
    }
    apps_.add(*entry);
    _setPickedPath(*entry);
}

void PerAppTunnellingController::removePath(const QString& path) {
    // pickedPath is left alone, so the field can still name an app that was removed.
    apps_.remove(path);
}

void PerAppTunnellingController::save() {
    // saving_ stays true after a successful write, so this also turns away every press after the
    // first completed save.
    if (saving_)
        return;
    _setSaving(true);
    startGuarded(saveAsync());
}

QCoro::Task<> PerAppTunnellingController::saveAsync() {
    const QPointer<PerAppTunnellingController> self(this);
    // Taken now: once "OK" is pressed the choice is written, even if the view closes meanwhile.
    const QString mode = mode_;
    // The list is copied before the sleep, so picks made while the save waits are not written.
    const QStringList apps = apps_.paths();
    co_await QCoro::sleepFor(framePause());
    // The write runs whether or not the controller still exists; only the signals below need it.
    const std::optional<QString> failure = writeChoice(mode, apps);
    if (!self)
        co_return;
    if (failure) {
        emit messageRequested(qtTrId("settings.error.save_failed").arg(*failure));
        // Only a failure clears saving, which lets OK be pressed again with the choice still in
        // memory.
        _setSaving(false);
        co_return;
    }
    emit saved(qtTrId("settings.saved"));
}

// All three setters emit only on a real change, so bindings do not re-run for a repeated value.
void PerAppTunnellingController::_setLoading(bool loading) {
    if (loading_ == loading)
        return;
    loading_ = loading;
    emit loadingChanged();
}

void PerAppTunnellingController::_setSaving(bool saving) {
    if (saving_ == saving)
        return;
    saving_ = saving;
    emit savingChanged();
}

void PerAppTunnellingController::_setPickedPath(const QString& path) {
    if (pickedPath_ == path)
        return;
    pickedPath_ = path;
    emit pickedPathChanged();
}

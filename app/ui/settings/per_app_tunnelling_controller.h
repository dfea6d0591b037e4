#pragma once

#include "ui/settings/selected_apps_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// The per-application tunnelling of the settings screen: the mode and the applications that
// the next connection hands the engine ("apps_filter_mode" and "selected_apps" in the
// preferences). Reads them once the view is on screen, edits them in memory and writes them
// when the user confirms. What counts as an application depends on the platform of the view.
class PerAppTunnellingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Platform platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString pickedPath READ pickedPath NOTIFY pickedPathChanged)
    Q_PROPERTY(SelectedAppsModel* selectedApps READ selectedApps CONSTANT)

public:
    // Windows lists .exe files. Linux lists executable files by their resolved path, the form
    // in which the kernel names a process's program and the client program lists itself.
    enum class Platform { Windows, Linux };
    Q_ENUM(Platform)

    static inline const QString kAllow = QStringLiteral("allow");
    static inline const QString kDisallow = QStringLiteral("disallow");
    // The engine's configuration must stay within what the service accepts.
    static constexpr int kMaxApps = 200;
    static constexpr int kMaxPathLength = 4096;

    // How long the view gets to draw its spinner or busy button before the thread reads or
    // writes the preferences; a test stretches it to photograph those states.
    static std::chrono::milliseconds framePause();
    static void setFramePause(std::chrono::milliseconds pause);

    explicit PerAppTunnellingController(QObject* parent = nullptr);

    Platform platform() const { return platform_; }
    void setPlatform(Platform platform);
    // Set until the stored choice has been read.
    bool loading() const { return loading_; }
    // Set from "OK" until the write failed; after a successful write it stays set, since the
    // view is closing and a second press must not save (and close) again.
    bool saving() const { return saving_; }
    // "allow", "disallow" or whatever else was stored, which a save writes back unchanged.
    const QString& mode() const { return mode_; }
    void setMode(const QString& mode);
    // The application picked last, for the read-only path field.
    const QString& pickedPath() const { return pickedPath_; }
    SelectedAppsModel* selectedApps() { return &apps_; }

    // Reads the stored choice once, after a frame's pause.
    Q_INVOKABLE void load();
    QCoro::Task<> loadAsync();
    // A file the picker returned: lists it when it is an application of the platform.
    Q_INVOKABLE void addPickedFile(const QUrl& file);
    Q_INVOKABLE void addPath(const QString& path);
    Q_INVOKABLE void removePath(const QString& path);
    // Writes the mode, then the list; ignored while a save runs.
    Q_INVOKABLE void save();
    QCoro::Task<> saveAsync();

signals:
    void platformChanged();
    void loadingChanged();
    void savingChanged();
    void modeChanged();
    void pickedPathChanged();
    // A sentence for the view's own snack bar.
    void messageRequested(const QString& text);
    // The choice is stored: the view shows the sentence where it outlives the view, and closes.
    void saved(const QString& message);

private:
    void _readStored();
    bool _keepsStored(const QString& entry) const;
    std::optional<QString> _entryForPicked(const QString& path) const;
    void _setLoading(bool loading);
    void _setSaving(bool saving);
    void _setPickedPath(const QString& path);

    Platform platform_;
    bool loadStarted_ = false;
    bool loading_ = true;
    bool saving_ = false;
    QString mode_ = kAllow;
    QString pickedPath_;
    SelectedAppsModel apps_;
};

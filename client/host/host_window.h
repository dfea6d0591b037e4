#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <memory>

namespace zuvo::host {

// The client program's top-level window: the UI module's frame under the program's title, at
// its initial place and size. It reaches the screen with its first rendered frame, never
// before: an empty (black) window is never seen. On Windows its title bar follows the apps'
// theme, also when the user changes it while the program runs.
class HostWindow : public QObject {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("zuvo_vpn");

    explicit HostWindow(QQuickWindow& window, QObject* parent = nullptr);
    ~HostWindow() override;

    QQuickWindow* window() const { return window_; }
    // Shows the window, kept off the screen until its first frame is drawn; firstFrame()
    // follows once that frame is on screen.
    void show();
    bool hasShownFirstFrame() const { return firstFrameShown_; }

signals:
    void firstFrame();

private:
    class TitleBarTheme;

    void conceal();
    void reveal();

    QPointer<QQuickWindow> window_;
    bool firstFrameShown_ = false;
    bool cloaked_ = false; // off the screen by the system's cloak, not by opacity
    QMetaObject::Connection firstFrameConnection_;
    std::unique_ptr<TitleBarTheme> titleBarTheme_;
};

} // namespace zuvo::host

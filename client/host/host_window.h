#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <memory>

namespace zuvo::host {

// The client program's top-level window: the UI module's frame under the program's title, at
// its initial place and size, hidden until the UI's first views exist. On Windows its title
// bar follows the apps' theme, also when the user changes it while the program runs.
class HostWindow : public QObject {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("zuvo_vpn");

    explicit HostWindow(QQuickWindow& window, QObject* parent = nullptr);
    ~HostWindow() override;

    QQuickWindow* window() const { return window_; }
    // Shows the window; firstFrame() follows once its first frame is on screen.
    void show();
    bool hasShownFirstFrame() const { return firstFrameShown_; }

signals:
    void firstFrame();

private:
    class TitleBarTheme;

    QPointer<QQuickWindow> window_;
    bool firstFrameShown_ = false;
    QMetaObject::Connection firstFrameConnection_;
    std::unique_ptr<TitleBarTheme> titleBarTheme_;
};

} // namespace zuvo::host

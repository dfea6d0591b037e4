#include "client/host/host_window.h"

#include "client/host/title_bar_theme.h"
#include "client/host/window_cloak.h"
#include "client/host/window_placement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QQuickWindow>

namespace zuvo::host {

// Windows tells every top-level window when the user changes the apps' colours; the title bar
// is set again then. Elsewhere the window manager draws the title bar in its own theme.
class HostWindow::TitleBarTheme : public QAbstractNativeEventFilter {
public:
    explicit TitleBarTheme(QWindow& window) {
        applyTitleBarTheme(reinterpret_cast<void*>(window.winId()));
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TitleBarTheme() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    TitleBarTheme(const TitleBarTheme&) = delete;
    TitleBarTheme& operator=(const TitleBarTheme&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "windows_generic_MSG")
            reapplyOnColourisationChange(message);
        return false; // Qt handles the message as well
    }
};

HostWindow::HostWindow(QQuickWindow& window, QObject* parent) : QObject(parent), window_(&window) {
    window.setVisible(false);
    window.setTitle(kTitle);
    // Device-independent units: Qt scales them by the DPI of the monitor the window opens on.
    window.setGeometry(kInitialWindowRect.x, kInitialWindowRect.y, kInitialWindowRect.width,
                       kInitialWindowRect.height);
#ifdef Q_OS_WIN
    // Windows' own reading: the monitor nearest the origin decides the scale.
    placeInitialWindow(reinterpret_cast<void*>(window.winId()));
    titleBarTheme_ = std::make_unique<TitleBarTheme>(window);
#endif
}

HostWindow::~HostWindow() = default;

void HostWindow::show() {
    if (!window_)
        return;
    conceal();
    // Frames are swapped on the render thread; the news comes here queued.
    firstFrameConnection_ = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [this] {
            disconnect(firstFrameConnection_);
            if (firstFrameShown_)
                return;
            reveal();
            firstFrameShown_ = true;
            emit firstFrame();
        },
        Qt::QueuedConnection);
    window_->show();
}

// A window renders only once it is shown; until its first frame is drawn it is shown off the
// screen: cloaked where the system can, else fully transparent.
void HostWindow::conceal() {
#ifdef Q_OS_WIN
    cloaked_ = setWindowCloaked(reinterpret_cast<void*>(window_->winId()), true);
#endif
    if (!cloaked_)
        window_->setOpacity(0.0);
}

void HostWindow::reveal() {
    if (cloaked_)
        setWindowCloaked(reinterpret_cast<void*>(window_->winId()), false);
    else
        window_->setOpacity(1.0);
    cloaked_ = false;
}

} // namespace zuvo::host

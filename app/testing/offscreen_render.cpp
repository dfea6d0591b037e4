#include "testing/offscreen_render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <stdexcept>

namespace zuvo::test {
namespace {

constexpr int kFrameWaitMs = 30000;
// Transitions of state changes last up to 300 ms; a view that still changes after this long
// runs an endless animation (a spinner) and is grabbed as it is.
constexpr int kSettleLimitMs = 2000;
// Two grabs this far apart that are the same mean no transition is running.
constexpr int kSettleSampleMs = 100;

constexpr const char* kThemedWindowUrl = "qrc:/qt/qml/Zuvo/Controls/ThemedWindow.qml";

void waitUntilLoaded(QQmlComponent& component) {
    if (!component.isLoading())
        return;
    QEventLoop loop;
    QObject::connect(&component, &QQmlComponent::statusChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(kFrameWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

[[noreturn]] void creationFailed(const QQmlComponent& component) {
    throw std::runtime_error("could not create " + component.url().toString().toStdString() + ": " +
                             component.errorString().toStdString());
}

QObject* beginCreate(QQmlEngine& engine, QQmlComponent& component) {
    waitUntilLoaded(component);
    QObject* object = component.beginCreate(engine.rootContext());
    if (!object)
        creationFailed(component);
    return object;
}

// Waits until the scene graph has rendered a frame with everything laid out, so the grab
// shows the finished view rather than the first empty frame.
void waitForFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(kFrameWaitMs, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
}

void pumpEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Grabs the window once what it shows has stopped changing, so a grab never catches a
// control halfway through its transition (a switch created checked still sliding on).
QImage grabSettled(QQuickWindow& window) {
    waitForFrame(window);
    QElapsedTimer elapsed;
    elapsed.start();
    QImage previous = window.grabWindow();
    while (elapsed.elapsed() < kSettleLimitMs) {
        pumpEvents(kSettleSampleMs);
        QImage current = window.grabWindow();
        if (current == previous)
            return current;
        previous = std::move(current);
    }
    return previous;
}

} // namespace

QString screenshotPath(const QString& name) {
    QString folder = qEnvironmentVariable("ZUVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("screenshots");
    QDir().mkpath(folder);
    return QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
}

QColor schemeColor(QQmlEngine& engine, const QString& scheme, const char* role) {
    QQmlComponent probe(&engine);
    probe.setData(
        "import QtQuick\nimport Zuvo.Controls\nQtObject { property color value: AppTheme." +
            scheme.toUtf8() + "." + role + " }",
        QUrl());
    std::unique_ptr<QObject> object(probe.create());
    if (!object)
        throw std::runtime_error("no colour role " + scheme.toStdString() + "." + role);
    return object->property("value").value<QColor>();
}

QImage grabToPng(QQuickWindow& window, const QString& name) {
    const QImage image = grabSettled(window);
    if (image.isNull())
        throw std::runtime_error("could not grab the window for " + name.toStdString());
    const QString path = screenshotPath(name);
    if (!image.save(path))
        throw std::runtime_error("could not save " + path.toStdString());
    return image;
}

OffscreenView::OffscreenView(QQmlEngine& engine, const QUrl& url, QSize size,
                             const QVariantMap& properties) {
    QQmlComponent component(&engine, url);
    root_.reset(beginCreate(engine, component));

    if (auto* item = qobject_cast<QQuickItem*>(root_.get())) {
        // The item joins its window before its bindings first run, so they see the theme.
        QQmlComponent themed(&engine, QUrl(QString::fromLatin1(kThemedWindowUrl)));
        ownWindow_.reset(beginCreate(engine, themed));
        themed.completeCreate();
        window_ = qobject_cast<QQuickWindow*>(ownWindow_.get());
        window_->resize(size);
        // ApplicationWindow's own content area, below its header and above its background.
        item->setParentItem(ownWindow_->property("contentItem").value<QQuickItem*>());
        item->setSize(size);
    }
    component.setInitialProperties(root_.get(), properties);
    component.completeCreate();

    if (!window_) {
        window_ = qobject_cast<QQuickWindow*>(root_.get());
        if (!window_)
            throw std::runtime_error(url.toString().toStdString() + " is not a visual item");
        if (size.isValid())
            window_->resize(size);
    }
    window_->show();
    waitForFrame(*window_);
}

OffscreenView::~OffscreenView() {
    // The item must leave its window before the window goes.
    root_.reset();
    ownWindow_.reset();
}

QObject* OffscreenView::find(const QString& objectName) const {
    if (root_->objectName() == objectName)
        return root_.get();
    return root_->findChild<QObject*>(objectName);
}

QImage OffscreenView::grabToPng(const QString& name) const {
    return zuvo::test::grabToPng(*window_, name);
}

QImage renderToPng(QQmlEngine& engine, const QUrl& url, const QString& name, QSize size,
                   const QVariantMap& properties) {
    OffscreenView view(engine, url, size, properties);
    return view.grabToPng(name);
}

} // namespace zuvo::test

// The floor of bench/startup: the smallest Qt Quick Controls (Material) window, started and
// reported the way zuvo_vpn is.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    // The style is set before any QML is loaded, because Qt Quick Controls pick it up at load
    // time.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        ApplicationWindow {
            x: 10; y: 10; width: 1280; height: 720
            title: "floor"
            Label { anchors.centerIn: parent; text: "Floor" }
        }
    )");
    if (engine.rootObjects().isEmpty())
        return 1;
    // The root object is the ApplicationWindow, which is a QQuickWindow.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    // A queued connection with the application as context runs the lambda on the main thread,
    // since frameSwapped may be emitted on the render thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &application,
        [] {
            // Only the first swapped frame is reported; the static flag silences all later ones.
            static bool reported = false;
            if (reported)
                return;
            reported = true;
            std::printf("first-frame pid=%lld\n", QCoreApplication::applicationPid());
            // Flushed at once because stdout to a pipe is buffered, and the benchmark is waiting
            // for this line.
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    window->show();
    return QGuiApplication::exec();
}

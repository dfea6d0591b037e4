#include "client/host/client_program.h"
#include "client/host/console_attach.h"
#include "client/host/window_placement.h"
#include "startup/guarded_application.h"

#include <QIcon>
#include <QtGlobal>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <exception>

Q_IMPORT_QML_PLUGIN(Zuvo_AppPlugin)

// zuvo_vpn: opens the window that hosts the UI module and serves its native channels until the
// window is closed. Exit code 0 after a normal run, 1 when the window could not be created.
int main(int argc, char* argv[]) {
    zuvo::host::attachConsole();
    zuvo::host::enablePerMonitorDpiAwareness();

    GuardedApplication application(argc, argv);
    QGuiApplication::setWindowIcon(
        QIcon(QStringLiteral(":/qt/qml/Zuvo/App/assets/icons/icon.svg")));

    zuvo::host::ClientProgram::Options options;
    options.arguments = QCoreApplication::arguments().mid(1);
    std::unique_ptr<zuvo::host::ClientProgram> program;
    try {
        program = std::make_unique<zuvo::host::ClientProgram>(std::move(options));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Failed to create view controller.\n%s\n", e.what());
        return 1;
    }
    // For bench/startup: says when the first frame is on screen, and which process it is, then
    // every frame drawn after it.
    if (qEnvironmentVariableIsSet("ZUVO_VPN_STARTUP_REPORT")) {
        QObject::connect(&program->window(), &zuvo::host::HostWindow::firstFrame, [] {
            std::printf("first-frame pid=%lld\n", QCoreApplication::applicationPid());
            std::fflush(stdout);
        });
        QObject::connect(program->window().window(), &QQuickWindow::frameSwapped, [] {
            std::printf("frame\n");
            std::fflush(stdout);
        });
    }
    return program->exec();
}

#pragma once

#include <QGuiApplication>

// The application object of the UI: an exception escaping an event handler (a slot run by a
// queued call, a timer, an input event) is logged as "PLATFORM_UNCAUGHT_ERROR: " and counted
// as handled, so the event loop keeps running.
class GuardedApplication : public QGuiApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

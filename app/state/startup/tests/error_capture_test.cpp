/*
 * Tests the error capture in a GuardedApplication process. Each test writes the file log to a
 * temporary directory and records console output through a replacement message handler. The tests
 * cover debug prints, failures of detached coroutines, exceptions from event handlers, QML engine
 * errors, the two logging switches and a failing log write.
 */
#include "startup/engine_error_capture.h"
#include "startup/guarded_application.h"
#include "utils/app_logger.h"
#include "utils/error_capture.h"
#include "utils/file_logger.h"
#include "utils/guarded_start.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Qt's message handler is process-wide, so the console printer it stands for is too.
QStringList g_printed;
// The handler in force before the test installed its own; restored by cleanupTestCase.
QtMessageHandler g_testLogHandler = nullptr;

void consolePrinter(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_printed << text;
}

// Throws only after the timer resumes it, so the failure happens on the event loop, after
// startGuarded has returned.
QCoro::Task<> failAfterAWait(QString text) {
    QTimer timer;
    timer.start(10ms);
    co_await timer;
    throw std::runtime_error(text.toStdString());
}

// The unreachable co_return is what makes this a coroutine, so the throw happens inside its body
// on the first run.
QCoro::Task<int> failAtOnce() {
    throw std::runtime_error("immediate");
    co_return 0;
}

} // namespace

class ErrorCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        logPath_ = dir_.filePath("ui.log");
        // The console printer is whatever handler was in force when the capture is installed.
        g_testLogHandler = qInstallMessageHandler(consolePrinter);
        ErrorCapture::install();
    }

    void cleanupTestCase() { qInstallMessageHandler(g_testLogHandler); }

    void init() {
        g_printed.clear();
        QFile::remove(logPath_);
        // Each test starts with no log file and the file logger on.
        FileLogger::setFilePath(logPath_);
        FileLogger::setEnabled(true);
    }

    void cleanup() {
        // Here init leaves the file logger off (see captureWritesNothingWhileTheFileLoggerIsOff);
        // the app logger is turned off as well.
        FileLogger::init();
        AppLogger::setEnabled(false);
    }

    void debugPrints_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("text") << "tunnel up"
                              << "DEBUG: tunnel up\n";
        // An empty message is still printed to the console but writes nothing to the log.
        QTest::newRow("empty") << ""
                               << "";
    }

    void debugPrints() {
        QFETCH(QString, message);
        QFETCH(QString, logged);
        // noquote passes the text without quotes, so the handler sees "tunnel up" and the log gets
        // "DEBUG: tunnel up\n".
        qDebug().noquote() << message;
        QCOMPARE(g_printed, QStringList{message});
        QCOMPARE(loggedText(), logged);
    }

    void detachedFailureIsLoggedAndTheProgramGoesOn() {
        startGuarded(failAfterAWait("backend gone"));
        // The failure comes after a 10 ms timer, so this polls while running the event loop, for
        // up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(loggedText().contains("ZONE_ERROR: backend gone\n"), 30000);
        // The logged entry includes a trace naming this source file.
        QVERIFY(loggedText().contains("error_capture_test.cpp"));

        startGuarded(failAtOnce());
        // No wait here: a throw before the first suspension is logged while startGuarded runs.
        QVERIFY(loggedText().contains("ZONE_ERROR: immediate\n"));
    }

    void exceptionFromAnEventHandlerIsHandled() {
        bool laterEventRan = false;
        // The throw happens inside event delivery and is caught by GuardedApplication::notify. The
        // later timer still firing shows the loop kept running.
        QTimer::singleShot(0, this, [] { throw std::runtime_error("slot failed"); });
        QTimer::singleShot(20, this, [&laterEventRan] { laterEventRan = true; });
        QTRY_VERIFY_WITH_TIMEOUT(laterEventRan, 30000);
        QVERIFY2(loggedText().contains("PLATFORM_UNCAUGHT_ERROR: slot failed\n  while delivering "),
                 qPrintable(loggedText()));
    }

    void qmlEngineErrorsArePrintedThenLogged() {
        QQmlEngine engine;
        EngineErrorCapture::watch(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem {\n Component.onCompleted: missingFunction()\n}",
                          QUrl("qrc:/probe.qml"));
        std::unique_ptr<QObject> item(component.create());
        // The ReferenceError is raised in onCompleted, so creating the component still succeeds.
        QVERIFY(item);

        QVERIFY2(g_printed.join('\n').contains("qrc:/probe.qml:3: ReferenceError: missingFunction "
                                               "is not defined"),
                 qPrintable(g_printed.join('\n')));
        QCOMPARE(loggedText().count("UI_TOOLKIT_ERROR: ReferenceError: missingFunction is not "
                                    "defined\n  at qrc:/probe.qml:3:"),
                 1);
        // Shown once, by the capture, not a second time through the message handler.
        QVERIFY(!loggedText().contains("DEBUG: "));
    }

    // Only the two switches decide whether anything reaches storage.
    void switches_data() {
        QTest::addColumn<bool>("appLogger");
        QTest::addColumn<bool>("fileLogger");
        QTest::addColumn<bool>("written");
        // Of the four rows, only the one with both switches on writes the file.
        QTest::newRow("both off (as shipped)") << false << false << false;
        QTest::newRow("file logger off") << true << false << false;
        QTest::newRow("app logger off") << false << true << false;
        QTest::newRow("both on") << true << true << true;
    }

    void switches() {
        QFETCH(bool, appLogger);
        QFETCH(bool, fileLogger);
        QFETCH(bool, written);
        AppLogger::setEnabled(appLogger);
        FileLogger::setEnabled(fileLogger);

        AppLogger::log("AppInitializer started");
        // An empty message still writes its line, hence the expected "AppInitializer started\n\n".
        AppLogger::log("");
        QCOMPARE(QFile::exists(logPath_), written);
        if (written)
            QCOMPARE(loggedText(), QStringLiteral("AppInitializer started\n\n"));
    }

    void captureWritesNothingWhileTheFileLoggerIsOff() {
        // With the file logger off, neither the debug print nor the detached failure creates the
        // file; the console print still happens.
        FileLogger::init();
        qDebug("a debug print");
        startGuarded(failAtOnce());
        QVERIFY(!QFile::exists(logPath_));
        QCOMPARE(g_printed, QStringList{"a debug print"});
    }

    void failingWriteFallsBackToTheConsole() {
        FileLogger::setFilePath(dir_.path()); // a folder cannot be opened as a file
        ErrorCapture::logSafely("PLATFORM_UNCAUGHT_ERROR: x");
        // Exactly one console line: the failure report, which carries the original message.
        QCOMPARE(g_printed.size(), 1);
        QVERIFY(g_printed.first().startsWith("Logging failed: FileLogger: cannot open"));
        QVERIFY(g_printed.first().endsWith("\nOriginal message: PLATFORM_UNCAUGHT_ERROR: x"));

        // Debug prints never report a failing write: that report would be a debug print too.
        g_printed.clear();
        qDebug("quiet");
        QCOMPARE(g_printed, QStringList{"quiet"});
    }

private:
    QString loggedText() const {
        QFile file(logPath_);
        // A missing file reads as empty, so a test expecting an empty log passes when nothing was
        // written.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        // Drop the time stamps so the tests compare only what was logged.
        static const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )",
                                              QRegularExpression::MultilineOption);
        // Removes a "[YYYY-MM-DD HH:MM:SS] " prefix at the start of each line; MultilineOption
        // lets ^ match every line.
        return text.remove(stamp);
    }

    QTemporaryDir dir_;
    QString logPath_;
};

int main(int argc, char** argv) {
    // A GuardedApplication is needed so that exceptionFromAnEventHandlerIsHandled goes through its
    // notify.
    GuardedApplication app(argc, argv);
    ErrorCaptureTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "error_capture_test.moc"

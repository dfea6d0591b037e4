# Compile-time savings for the UI module. Most of the compile time of its files goes to
# parsing the same Qt, QCoro and JSON headers again in every file, so those are precompiled
# once for the module. (Test executables cannot share one: Qt Test defines a different
# QT_TESTCASE_BUILDDIR for each, which invalidates a shared precompiled header.)

# The headers nearly every file of the UI module includes.
set(ZUVO_APP_PRECOMPILED_HEADERS
    <memory> <optional> <functional> <chrono> <string> <vector>
    <QObject> <QString> <QVariant> <QPointer> <QTimer> <QDateTime> <QUrl>
    <QQmlEngine> <QtQml/qqmlregistration.h>
    <QCoroTask>
    <nlohmann/json.hpp>)

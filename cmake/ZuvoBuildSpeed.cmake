# Compile-time savings for the UI module. Most of the compile time of its files goes to
# parsing the same Qt, QCoro and JSON headers again in every file, so those are precompiled
# once per layer. (Test executables cannot share one: Qt Test defines a different
# QT_TESTCASE_BUILDDIR for each, which invalidates a shared precompiled header.)

# The headers nearly every file of the Qt Core layers (core, backend) includes.
set(ZUVO_CORE_PRECOMPILED_HEADERS
    <memory> <optional> <functional> <chrono> <string> <vector>
    <QObject> <QString> <QVariant> <QPointer> <QTimer> <QDateTime> <QUrl>
    <QCoroTask>
    <nlohmann/json.hpp>)

# The same for the layers that register QML types (state, controls, ui).
set(ZUVO_APP_PRECOMPILED_HEADERS
    ${ZUVO_CORE_PRECOMPILED_HEADERS}
    <QQmlEngine> <QtQml/qqmlregistration.h>)

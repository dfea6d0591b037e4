#include "testing/reference_backend.h"

#include <QDeadlineTimer>
#include <stdexcept>

namespace zuvo::test {
namespace {

// Generous: the backend hashes the seed passwords before it listens, on a busy machine.
constexpr int kStartLimitMs = 60000;
constexpr int kStopLimitMs = 10000;

// The next line of the backend's standard output, trimmed; empty when none came in time.
QString nextLine(QProcess& process, const QDeadlineTimer& deadline) {
    while (!process.canReadLine() && process.state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

ReferenceBackend::ReferenceBackend(Options options) {
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the reference backend");
    QStringList arguments;
    arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
    arguments << QStringLiteral("--db") << folder_.filePath(QStringLiteral("backend.sqlite"));
    arguments << QStringLiteral("--seed");
    arguments << QStringLiteral("--admin-email") << kAdminEmail;
    arguments << QStringLiteral("--admin-password") << kAdminPassword;
    arguments << QStringLiteral("--user-email") << kUserEmail;
    arguments << QStringLiteral("--user-password") << kUserPassword;
    arguments << QStringLiteral("--access-code") << kAccessCode;
    if (options.probes)
        arguments << QStringLiteral("--probe-listen") << QStringLiteral("127.0.0.1:0");
    // Its request log goes to the test's own output, where a failure can be read next to it.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ZUVO_DEV_BACKEND_EXECUTABLE), arguments);

    const QDeadlineTimer deadline(kStartLimitMs);
    // The first line of its output is the base URL, the second the probe listener's.
    baseUrl_ = nextLine(process_, deadline);
    if (!baseUrl_.startsWith(QLatin1String("http://127.0.0.1:")))
        throw std::runtime_error("the reference backend did not start: " +
                                 process_.errorString().toStdString());
    if (options.probes) {
        const QString probeLine = nextLine(process_, deadline);
        const QLatin1String prefix("probe: ");
        if (!probeLine.startsWith(prefix))
            throw std::runtime_error("the reference backend named no probe listener");
        traceUrl_ = baseUrl_ + QStringLiteral("/cdn-cgi/trace");
        ipUrl_ = probeLine.mid(prefix.size()) + QLatin1Char('/');
    }
}

ReferenceBackend::~ReferenceBackend() {
    // Killed rather than stopped: a clean stop waits out every kept-alive client connection,
    // and the database goes with the temporary folder anyway.
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
}

} // namespace zuvo::test

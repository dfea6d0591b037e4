#include "support/reference_backend.h"

#include <QDeadlineTimer>
#include <stdexcept>

namespace zuvo::test {
namespace {

// Generous: the backend hashes the seed passwords before it listens, on a busy machine.
constexpr int kStartLimitMs = 60000;
constexpr int kStopLimitMs = 10000;

} // namespace

ReferenceBackend::ReferenceBackend() {
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the reference backend");
    // Its request log goes to the test's own output, where a failure can be read next to it.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ZUVO_DEV_BACKEND_EXECUTABLE),
                   {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                    QStringLiteral("--db"), folder_.filePath(QStringLiteral("backend.sqlite")),
                    QStringLiteral("--seed"), QStringLiteral("--admin-email"), kAdminEmail,
                    QStringLiteral("--admin-password"), kAdminPassword,
                    QStringLiteral("--user-email"), kUserEmail, QStringLiteral("--user-password"),
                    kUserPassword, QStringLiteral("--access-code"), kAccessCode});
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!process_.canReadLine() && process_.state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    // The first line of its output is the base URL.
    baseUrl_ = QString::fromUtf8(process_.readLine()).trimmed();
    if (!baseUrl_.startsWith(QLatin1String("http://127.0.0.1:")))
        throw std::runtime_error("the reference backend did not start: " +
                                 process_.errorString().toStdString());
}

ReferenceBackend::~ReferenceBackend() {
    // Killed rather than stopped: a clean stop waits out every kept-alive client connection,
    // and the database goes with the temporary folder anyway.
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
}

} // namespace zuvo::test

#include "auth_state/reference_backend.h"

#include <stdexcept>

namespace zuvo::test {

namespace {

// Generous: the backend hashes the seed passwords before it listens, and the machine may be
// busy with other tests.
constexpr int kStartLimitMs = 60000;
constexpr int kStopLimitMs = 10000;

} // namespace

ReferenceBackend::ReferenceBackend() {
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the reference backend");
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral(ZUVO_DEV_BACKEND_EXECUTABLE),
                   {"--listen", "127.0.0.1:0", "--db", folder_.filePath("backend.sqlite"), "--seed",
                    "--admin-email", kAdminEmail, "--admin-password", kAdminPassword,
                    "--user-email", kUserEmail, "--user-password", kUserPassword, "--access-code",
                    kAccessCode});
    // The first line of its output is the base URL, written once it accepts connections.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(kStartLimitMs))
            throw std::runtime_error("the reference backend did not start: " +
                                     process_.errorString().toStdString());
    }
    baseUrl_ = QString::fromUtf8(process_.readLine()).trimmed();
    if (!baseUrl_.startsWith(QStringLiteral("http://127.0.0.1:")))
        throw std::runtime_error("unexpected first line from the reference backend: " +
                                 baseUrl_.toStdString());
}

ReferenceBackend::~ReferenceBackend() {
    // Killed rather than stopped: a clean stop waits out every kept-alive client connection,
    // and the database goes with the temporary folder anyway.
    process_.kill();
    process_.waitForFinished(kStopLimitMs);
}

} // namespace zuvo::test

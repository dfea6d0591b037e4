#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zuvo::test {

// The reference backend (tools/dev-backend) as a child process on 127.0.0.1, with a database
// of its own in a temporary folder, seeded with an administrator, a user, an access code, the
// three sample plans and seven servers. Stopped when the object goes.
class ReferenceBackend {
public:
    static inline const QString kAdminEmail = QStringLiteral("admin@zuvo.test");
    static inline const QString kAdminPassword = QStringLiteral("admin-password-1");
    static inline const QString kUserEmail = QStringLiteral("user@zuvo.test");
    static inline const QString kUserPassword = QStringLiteral("user-password-1");
    static inline const QString kAccessCode = QStringLiteral("DEMO2345");

    struct Options {
        // Also serve the tunnel's two probes: the trace page on the main listener and the
        // address service on a second one.
        bool probes = false;
    };

    // Throws std::runtime_error when the backend does not come up within a minute.
    ReferenceBackend() : ReferenceBackend(Options{}) {}
    explicit ReferenceBackend(Options options);
    ~ReferenceBackend();
    ReferenceBackend(const ReferenceBackend&) = delete;
    ReferenceBackend& operator=(const ReferenceBackend&) = delete;

    // Scheme, host and port, without a trailing slash.
    const QString& baseUrl() const { return baseUrl_; }
    // The tunnel probes' addresses; empty unless started with probes.
    const QString& traceUrl() const { return traceUrl_; }
    const QString& ipUrl() const { return ipUrl_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString baseUrl_;
    QString traceUrl_;
    QString ipUrl_;
};

} // namespace zuvo::test

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zuvo::test {

// The reference backend (tools/dev-backend) as a child process on 127.0.0.1 with a fresh,
// seeded database of its own. Ended when the object goes.
class ReferenceBackend {
public:
    static inline const QString kAdminEmail = QStringLiteral("admin@zuvo.test");
    static inline const QString kAdminPassword = QStringLiteral("admin-password");
    static inline const QString kUserEmail = QStringLiteral("user@zuvo.test");
    static inline const QString kUserPassword = QStringLiteral("user-password");
    static inline const QString kAccessCode = QStringLiteral("DEMO2345");

    ReferenceBackend();
    ~ReferenceBackend();
    ReferenceBackend(const ReferenceBackend&) = delete;
    ReferenceBackend& operator=(const ReferenceBackend&) = delete;

    const QString& baseUrl() const { return baseUrl_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString baseUrl_;
};

} // namespace zuvo::test

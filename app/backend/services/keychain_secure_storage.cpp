/*
 * Each of read, write and remove builds one QtKeychain job for the service and key, awaits it
 * through run() and maps its error code to a value, success or a SecureStorageException. The
 * JobPtr owns the job for the whole coroutine, so its error and data stay readable after the wait.
 */
#include "services/keychain_secure_storage.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename Job> using JobPtr = std::unique_ptr<Job, DeleteLater>;

template <typename Job> JobPtr<Job> makeJob(const QString& service, const QString& key) {
    JobPtr<Job> job(new Job(service));
    // Otherwise the job would delete itself on finishing, leaving the JobPtr dangling.
    job->setAutoDelete(false);
    // With no keyring the job then fails and the caller gets an exception, never plain storage.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Runs the job and waits for its answer; the job object outlives the wait. A job may finish
// inside start() (no back end at all), before an awaiter could listen.
QCoro::Task<> run(QKeychain::Job* job) {
    // The flag is on the heap so the lambda can share it; it catches a finished() sent from inside
    // start(), when awaiting the signal would wait forever.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [finished] { *finished = true; });
    job->start();
    if (!*finished)
        co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char* operation, const QKeychain::Job& job) {
    throw SecureStorageException(std::string("Secure storage ") + operation +
                                 " failed: " + job.errorString().toStdString());
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail("read", *job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail("write", *job);
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    co_await run(job.get());
    // EntryNotFound also counts as success, so removing an absent key succeeds.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("delete", *job);
}

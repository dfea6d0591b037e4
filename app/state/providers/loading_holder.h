#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>

// What the usage and history holders share: one load at a time, a sentence for the user when
// it fails, and a notification when a load begins and when it ends.
class LoadingHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)

public:
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString errorMessageText() const { return errorMessage_.value_or(QString()); }

signals:
    void changed();

protected:
    explicit LoadingHolder(QObject* parent) : QObject(parent) {}

    // False while a load runs: the new one is dropped. Otherwise marks the start and notifies.
    bool beginLoad();
    // Ends a load: on failure logs "<operation> failed: <failure>" and keeps the mapper's
    // sentence; then clears isLoading and notifies (when the holder still exists).
    static QCoro::Task<> endLoad(QPointer<LoadingHolder> holder, QString operation,
                                 std::exception_ptr failure);

private:
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
};

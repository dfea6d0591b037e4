#pragma once

#include "providers/shared_state.h"
#include "services/admin_api_service.h"
#include "ui/admin/admin_form.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// What every tab of the administration console shares: the state whose administration client
// it uses, the entries it shows, the list load in progress and why the last one failed, the dialog
// form it has open, and the failures of its actions. A page creates its controller, which starts
// loading once QML has set it up; answers that come after the page is gone are dropped.
//
// Loads and actions run side by side. Only the load started last is shown: an older answer
// that comes later (a slow search overtaken by a newer one) is dropped, so the list always
// matches the search field and the pager.
class AdminPageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("The base of the console tabs' controllers")
    // Set by the page before the first load.
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Why the last list load failed; empty while a load runs and after one succeeded.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(AdminForm* form READ form CONSTANT)

public:
    explicit AdminPageController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);

    virtual QAbstractItemModel* entries() = 0;
    bool loading() const { return loading_; }
    const QString& loadError() const { return loadError_; }
    AdminForm* form() { return &form_; }

    // The loads a page runs when it is created.
    virtual void start() = 0;
    // Loads what is shown again: the retry of a failed load.
    Q_INVOKABLE virtual void reload() = 0;
    // Sends the dialog form: its accept button.
    Q_INVOKABLE virtual void submitForm() {}

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void stateChanged();
    void loadingChanged();
    void loadErrorChanged();
    // A list load failed; the entries shown before stay.
    void loadFailed(const QString& message);
    // A change made from the list failed; nothing in the list changed.
    void actionFailed(const QString& message);
    // The page is to open its dialog over `form`.
    void formRequested();

protected:
    // What a void answer counts as, so every outcome can tell success from failure. Not
    // std::monostate: QCoro's promise keeps its result in a variant whose "no result yet" is
    // std::monostate, so co_returning one would be read back as a missing result.
    struct Done {};
    template <typename T>
    using Outcome = std::optional<std::conditional_t<std::is_void_v<T>, Done, T>>;

    // The state's administration client; throws std::logic_error without one.
    AdminApiService& service() const;

    // A list load begins; the number it returns tells whether it is still the latest.
    quint64 beginLoad();
    bool isLatestLoad(quint64 load) const { return load == latestLoad_; }
    // The load's answer is shown (or dropped, when a newer load has begun).
    void finishLoad(quint64 load);
    QCoro::Task<> failLoad(quint64 load, std::exception_ptr failure, const char* where);

    // Awaits a change made from the list, with the changed record's row marked pending. On
    // failure the page says why and the outcome is empty.
    template <typename T, typename Rows>
    QCoro::Task<Outcome<T>> act(QCoro::Task<T> request, Rows* rows, qint64 id, const char* where);
    // Awaits the send of the dialog form: busy meanwhile; on success the dialog closes, on
    // failure it stays open and says why, and the outcome is empty.
    template <typename T>
    QCoro::Task<Outcome<T>> sendForm(QCoro::Task<T> request, const char* where);

    // The failure on its way to the uncaught-error log, and the sentence a user reads for it.
    static QCoro::Task<QString> userSentence(std::exception_ptr failure, const char* where);

    AdminForm form_;

private:
    template <typename T>
    static QCoro::Task<Outcome<T>> _settle(QCoro::Task<T> request, std::exception_ptr* failure);

    QPointer<SharedState> state_;
    bool loading_ = false;
    QString loadError_;
    quint64 latestLoad_ = 0;
};

template <typename T>
QCoro::Task<AdminPageController::Outcome<T>>
AdminPageController::_settle(QCoro::Task<T> request, std::exception_ptr* failure) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(request);
            co_return Outcome<T>(std::in_place);
        } else {
            co_return co_await std::move(request);
        }
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

template <typename T, typename Rows>
QCoro::Task<AdminPageController::Outcome<T>>
AdminPageController::act(QCoro::Task<T> request, Rows* rows, qint64 id, const char* where) {
    const QPointer<AdminPageController> self(this);
    rows->setPending(id, true);
    std::exception_ptr failure;
    Outcome<T> outcome = co_await _settle(std::move(request), &failure);
    if (!self)
        co_return std::nullopt;
    rows->setPending(id, false);
    if (failure) {
        const QString sentence = co_await userSentence(failure, where);
        if (self)
            emit self->actionFailed(sentence);
    }
    co_return outcome;
}

template <typename T>
QCoro::Task<AdminPageController::Outcome<T>> AdminPageController::sendForm(QCoro::Task<T> request,
                                                                           const char* where) {
    const QPointer<AdminPageController> self(this);
    form_.setBusy(true);
    form_.setError({});
    std::exception_ptr failure;
    Outcome<T> outcome = co_await _settle(std::move(request), &failure);
    if (!self)
        co_return std::nullopt;
    if (failure) {
        const QString sentence = co_await userSentence(failure, where);
        if (!self)
            co_return std::nullopt;
        form_.setError(sentence);
    } else {
        form_.finish();
    }
    form_.setBusy(false);
    co_return outcome;
}

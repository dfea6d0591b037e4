#pragma once

#include "providers/shared_state.h"
#include "services/admin_api_service.h"
#include "ui/admin/admin_confirmation.h"
#include "ui/admin/admin_form.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// What every tab of the administration console shares: the state whose administration client
// it uses, the entries it shows, the list load in progress and why the last one failed, the
// dialog form it has open, the question it asks before a change that cannot be taken back, and
// what became of its actions. A page creates its controller, which starts loading once QML has
// set it up; answers that come after the page is gone are dropped.
//
// Loads and actions run side by side. Only the load started last is shown: an older answer
// that comes later (a slow search overtaken by a newer one) is dropped, so the list always
// matches the search field and the pager. A record takes one change at a time: a second press
// while its change runs sends nothing.
//
// A 401 means the backend no longer takes the session: the signed-in state is ended, so the
// console and the drawer's way into it go, and nothing offers to try again.
class AdminPageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("The base of the console tabs' controllers")
    // Set by the page before the first load: its client, and whose session a 401 ends.
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Why the last list load failed; empty while a load runs and after one succeeded.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(AdminForm* form READ form CONSTANT)
    Q_PROPERTY(AdminConfirmation* confirmation READ confirmation CONSTANT)
    // The backend refused the session (401): retrying cannot help until the user signs in.
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY sessionEndedChanged)

public:
    explicit AdminPageController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);

    virtual QAbstractItemModel* entries() = 0;
    bool loading() const { return loading_; }
    const QString& loadError() const { return loadError_; }
    AdminForm* form() { return &form_; }
    AdminConfirmation* confirmation() { return &confirmation_; }
    bool sessionEnded() const { return sessionEnded_; }

    // The loads a page runs when it is created.
    virtual void start() = 0;
    // Loads what is shown again: the retry of a failed load.
    Q_INVOKABLE virtual void reload() = 0;
    // Sends the dialog form: its accept button.
    Q_INVOKABLE virtual void submitForm() {}
    // The confirmation's accept button: runs the change it asked about, once.
    Q_INVOKABLE void confirm();
    // The confirmation's cancel button, or the dialog dismissed: nothing is changed.
    Q_INVOKABLE void cancelConfirmation();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void stateChanged();
    void sessionEndedChanged();
    void loadingChanged();
    void loadErrorChanged();
    // A list load failed; the entries shown before stay.
    void loadFailed(const QString& message);
    // A change made from the list failed; nothing in the list changed.
    void actionFailed(const QString& message);
    // A change was made: what to tell the user.
    void actionSucceeded(const QString& message);
    // The page is to open its dialog over `form`.
    void formRequested();
    // The page is to open its confirmation dialog.
    void confirmationRequested();

protected:
    // What a void answer counts as, so every outcome can tell success from failure. Not
    // std::monostate: QCoro's promise keeps its result in a variant whose "no result yet" is
    // std::monostate, so co_returning one would be read back as a missing result.
    struct Done {};
    template <typename T>
    using Outcome = std::optional<std::conditional_t<std::is_void_v<T>, Done, T>>;

    // The state's administration client; throws std::logic_error without one.
    AdminApiService& service() const;

    // What a refused send said of each member it sent; none for any other failure.
    static std::vector<std::pair<QString, QString>> fieldErrors(std::exception_ptr failure);

    // A list load begins; the number it returns tells whether it is still the latest.
    quint64 beginLoad();
    bool isLatestLoad(quint64 load) const { return load == latestLoad_; }
    // The load's answer is shown (or dropped, when a newer load has begun).
    void finishLoad(quint64 load);
    QCoro::Task<> failLoad(quint64 load, std::exception_ptr failure, const char* where);

    // The value a request coroutine made by `MakeRequest` brings.
    template <typename> struct TaskValue;
    template <typename T> struct TaskValue<QCoro::Task<T>> { using type = T; };
    template <typename MakeRequest>
    using RequestValue = typename TaskValue<std::invoke_result_t<MakeRequest&>>::type;

    // Sends a change made from the list (`makeRequest()` starts it) and awaits it, with the
    // changed record's row marked pending. On failure the page says why and the outcome is
    // empty. A record whose row is already pending takes no second change: nothing is sent
    // and the outcome is empty.
    template <typename MakeRequest, typename Rows>
    QCoro::Task<Outcome<RequestValue<MakeRequest>>> act(MakeRequest makeRequest, Rows* rows,
                                                        qint64 id, const char* where);
    // Awaits the send of the dialog form: busy meanwhile; on success the dialog closes, on
    // failure it stays open and says why, and the outcome is empty.
    template <typename T>
    QCoro::Task<Outcome<T>> sendForm(QCoro::Task<T> request, const char* where);

    // Asks before a change: `change` runs once the user accepts, the dialog busy meanwhile.
    void askFirst(QString title, QString text, QString acceptText,
                  std::function<QCoro::Task<>()> change);

    // The failure on its way to the uncaught-error log, and the sentence a user reads for it;
    // a 401 ends the session.
    QCoro::Task<QString> userSentence(std::exception_ptr failure, const char* where);

    AdminForm form_;
    AdminConfirmation confirmation_;

private:
    template <typename T>
    static QCoro::Task<Outcome<T>> _settle(QCoro::Task<T> request, std::exception_ptr* failure);
    QCoro::Task<> _runConfirmed(std::function<QCoro::Task<>()> change);
    void _endSession();

    QPointer<SharedState> state_;
    bool sessionEnded_ = false;
    std::function<QCoro::Task<>()> confirmedChange_;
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

template <typename MakeRequest, typename Rows>
QCoro::Task<AdminPageController::Outcome<AdminPageController::RequestValue<MakeRequest>>>
AdminPageController::act(MakeRequest makeRequest, Rows* rows, qint64 id, const char* where) {
    const QPointer<AdminPageController> self(this);
    if (rows->isPending(id))
        co_return std::nullopt;
    rows->setPending(id, true);
    std::exception_ptr failure;
    Outcome<RequestValue<MakeRequest>> outcome = co_await _settle(makeRequest(), &failure);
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
        form_.showFailure(sentence, fieldErrors(failure));
    } else {
        form_.finish();
    }
    form_.setBusy(false);
    co_return outcome;
}

/*
 * A counter, latestLoad_, is raised by each beginLoad, so finishLoad and failLoad act only for the
 * newest load. The confirmation holds one pending change, which confirm hands to _runConfirmed.
 * userSentence turns any failure into the sentence shown and ends the session on a 401. Each
 * coroutine keeps a QPointer to the controller and checks it after every co_await, so an answer
 * that comes after the page is gone touches nothing.
 */
#include "ui/admin/admin_page_controller.h"

#include "exceptions/api_exception.h"
#include "services/api_error_mapper.h"
#include "utils/error_capture.h"
#include "utils/guarded_start.h"

#include <stdexcept>

AdminPageController::AdminPageController(QObject* parent)
    : QObject(parent), form_(this), confirmation_(this) {}

void AdminPageController::setState(SharedState* state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

// This throws when called before the page has set its state.
AdminApiService& AdminPageController::service() const {
    if (!state_ || !state_->backend().admin)
        throw std::logic_error("the console page has no administration client");
    return *state_->backend().admin;
}

// Signals fire only on a real change. For example, loads 1 and 2 are started, and when the answer
// of 1 arrives, isLatestLoad(1) is false.
quint64 AdminPageController::beginLoad() {
    if (!loading_) {
        loading_ = true;
        emit loadingChanged();
    }
    if (!loadError_.isEmpty()) {
        loadError_.clear();
        emit loadErrorChanged();
    }
    return ++latestLoad_;
}

void AdminPageController::finishLoad(quint64 load) {
    // A stale load leaves loading alone, since the newer one still runs.
    if (!isLatestLoad(load) || !loading_)
        return;
    loading_ = false;
    emit loadingChanged();
}

QCoro::Task<> AdminPageController::failLoad(quint64 load, std::exception_ptr failure,
                                            const char* where) {
    const QPointer<AdminPageController> self(this);
    // The sentence is worked out even for a stale load, so its failure is still logged and a 401
    // still ends the session.
    const QString sentence = co_await userSentence(failure, where);
    if (!self || !self->isLatestLoad(load))
        co_return;
    loadError_ = sentence;
    emit loadErrorChanged();
    finishLoad(load);
    emit loadFailed(sentence);
}

void AdminPageController::askFirst(QString title, QString text, QString acceptText,
                                   std::function<QCoro::Task<>()> change) {
    // A question still being answered keeps its dialog: a second one waits for no one.
    if (confirmation_.busy())
        return;
    // An unanswered earlier question is replaced, along with its change.
    confirmedChange_ = std::move(change);
    confirmation_.ask(std::move(title), std::move(text), std::move(acceptText));
    emit confirmationRequested();
}

void AdminPageController::confirm() {
    if (confirmation_.busy() || !confirmedChange_)
        return;
    // std::exchange empties the stored change, so a second press finds nothing to run.
    startGuarded(_runConfirmed(std::exchange(confirmedChange_, nullptr)));
}

void AdminPageController::cancelConfirmation() {
    // While a change runs, cancelling keeps the dialog; the change was already taken by confirm.
    if (!confirmation_.busy())
        confirmedChange_ = nullptr;
}

QCoro::Task<> AdminPageController::_runConfirmed(std::function<QCoro::Task<>()> change) {
    const QPointer<AdminPageController> self(this);
    confirmation_.setBusy(true);
    co_await change();
    if (!self)
        co_return;
    confirmation_.setBusy(false);
    confirmation_.finish();
}

QCoro::Task<QString> AdminPageController::userSentence(std::exception_ptr failure,
                                                       const char* where) {
    // The failure is logged first, then rethrown only to read its status; any other exception type
    // is passed over.
    ErrorCapture::reportUncaught(failure, QString::fromLatin1(where));
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        // 403 (not an administrator) is a refusal of this request, not of the session.
        if (refused.statusCode() == 401)
            _endSession();
    } catch (...) {
    }
    // The same failure goes on to the mapper, whatever its type.
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    co_return mapped.message();
}

std::vector<std::pair<QString, QString>>
AdminPageController::fieldErrors(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.fieldErrors();
    } catch (...) {
    }
    return {};
}

void AdminPageController::_endSession() {
    // Only the first 401 signals and starts the sign-out; later ones return here.
    if (sessionEnded_)
        return;
    sessionEnded_ = true;
    emit sessionEndedChanged();
    // The stored session is already gone; the signed-in state follows, and with it every
    // view that offers the console.
    if (state_ && state_->authProvider())
        startGuarded(state_->authProvider()->signout());
}

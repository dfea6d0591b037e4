/*
 * Sends one auth request at a time through a guarded coroutine and reports its result. busy joins
 * the form's own running flag with the provider's loading flag, and setState wires the provider's
 * changed signal to busyChanged so views see either change.
 */
#include "ui/screens/auth_form_controller.h"

#include "ui/screens/auth_form_checks.h"
#include "utils/exception_text.h"
#include "utils/guarded_start.h"

#include <stdexcept>

void AuthFormController::setState(SharedState* state) {
    if (state_ == state)
        return;
    // Drops the previous provider's connection first, so an old state's changes no longer signal
    // this form.
    disconnect(authChanges_);
    state_ = state;
    if (AuthProvider* provider = auth())
        authChanges_ =
            connect(provider, &AuthProvider::changed, this, &AuthFormController::busyChanged);
    emit stateChanged();
    emit busyChanged();
}

bool AuthFormController::busy() const {
    return running_ || (auth() && auth()->isLoading());
}

int AuthFormController::inputMaxLength() {
    return AuthFormChecks::kMaxInputLength;
}

bool AuthFormController::sendRequest(Request request) {
    if (!auth() || busy())
        return false;
    setErrorMessage(QString());
    startGuarded(_send(std::move(request)));
    return true;
}

QCoro::Task<> AuthFormController::_send(Request request) {
    const QPointer<AuthFormController> self(this);
    _setRunning(true);
    std::optional<QString> sentence;
    try {
        AuthProvider* provider = auth();
        if (!provider)
            throw std::logic_error("the form has no AuthProvider");
        // The request is called inside the try, so a throw while building the task lands in the
        // same catch as one while awaiting it.
        QCoro::Task<std::optional<QString>> exchange = request(*provider);
        sentence = co_await std::move(exchange);
    } catch (...) {
        sentence = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    // No sentence means success; running_ stays true, so busy stays true while the view leaves.
    if (!sentence) {
        succeeded();
        co_return;
    }
    setErrorMessage(*sentence);
    _setRunning(false);
}

void AuthFormController::setErrorMessage(const QString& message) {
    if (errorMessage_ == message)
        return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void AuthFormController::_setRunning(bool running) {
    if (running_ == running)
        return;
    running_ = running;
    emit busyChanged();
}

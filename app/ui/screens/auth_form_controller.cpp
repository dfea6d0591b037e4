#include "ui/screens/auth_form_controller.h"

#include "ui/screens/auth_form_checks.h"
#include "utils/exception_text.h"
#include "utils/guarded_start.h"

void AuthFormController::setAuthProvider(AuthProvider* provider) {
    if (auth_ == provider)
        return;
    disconnect(authChanges_);
    auth_ = provider;
    if (auth_)
        authChanges_ =
            connect(auth_, &AuthProvider::changed, this, &AuthFormController::busyChanged);
    emit authProviderChanged();
    emit busyChanged();
}

bool AuthFormController::busy() const {
    return running_ || (auth_ && auth_->isLoading());
}

int AuthFormController::inputMaxLength() {
    return AuthFormChecks::kMaxInputLength;
}

bool AuthFormController::sendRequest(Request request) {
    if (!auth_ || busy())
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
        QCoro::Task<std::optional<QString>> exchange = request(*auth_);
        sentence = co_await std::move(exchange);
    } catch (...) {
        sentence = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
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

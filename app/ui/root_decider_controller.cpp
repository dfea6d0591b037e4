#include "root_decider_controller.h"

#include "providers/auth_provider.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/guarded_start.h"

#include <stdexcept>

RootDeciderController::RootDeciderController(QObject* parent) : QObject(parent) {}

void RootDeciderController::setAuthProvider(AuthProvider* auth) {
    if (auth_ == auth)
        return;
    auth_ = auth;
    emit authProviderChanged();
}

void RootDeciderController::initAuth() {
    startGuarded(_initAuth());
}

void RootDeciderController::retryInitialization() {
    startGuarded(_retryInitialization());
}

QCoro::Task<> RootDeciderController::_retryInitialization() {
    co_await _initAuth();
}

QCoro::Task<> RootDeciderController::_initAuth() {
    if (busy_)
        co_return;
    busy_ = true;
    errorText_.clear();
    emit changed();

    const QPointer<RootDeciderController> self = this;
    const QPointer<AuthProvider> auth = auth_;
    std::exception_ptr failure;
    try {
        if (!auth)
            throw std::logic_error("RootDecider has no AuthProvider");
        co_await auth->init();
        if (auth && auth->rememberMe() && !auth->isAuthenticated())
            co_await auth->tryAutoLogin();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogger::log(QStringLiteral("RootDecider._initAuth failed: ") + exceptionText(failure) +
                       QLatin1Char('\n') + traceAt());
    }
    if (!self)
        co_return;
    if (failure) {
        ready_ = false;
        errorText_ = qtTrId("root.error.something_went_wrong");
    } else {
        ready_ = true;
        errorText_.clear();
    }
    busy_ = false;
    emit changed();
}

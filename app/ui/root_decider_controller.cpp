/*
 * Runs the stored sign-in restore as a guarded coroutine and publishes its outcome through ready,
 * busy and errorText, all signalled by changed(). Both invokables start the same coroutine, and
 * busy_ keeps a second run from overlapping the first.
 */
#include "root_decider_controller.h"

#include "providers/auth_provider.h"
#include "providers/shared_state.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/guarded_start.h"

#include <stdexcept>

RootDeciderController::RootDeciderController(QObject* parent) : QObject(parent) {}

void RootDeciderController::setState(SharedState* state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void RootDeciderController::initAuth() {
    startGuarded(initAuthAsync());
}

void RootDeciderController::retryInitialization() {
    startGuarded(initAuthAsync());
}

QCoro::Task<> RootDeciderController::initAuthAsync() {
    if (busy_)
        co_return;
    busy_ = true;
    errorText_.clear();
    emit changed();

    // The controller or the provider may be destroyed while the coroutine is suspended, so both
    // are held as QPointers and checked after awaiting.
    const QPointer<RootDeciderController> self = this;
    const QPointer<AuthProvider> auth = state_ ? state_->authProvider() : nullptr;
    std::exception_ptr failure;
    try {
        if (!auth)
            throw std::logic_error("RootDecider has no AuthProvider");
        co_await auth->init();
        // A remembered account that init() left signed out gets one automatic sign-in.
        if (auth && auth->rememberMe() && !auth->isAuthenticated())
            co_await auth->tryAutoLogin();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogger::log(QStringLiteral("RootDecider._initAuth failed: ") + exceptionText(failure) +
                       QLatin1Char('\n') + traceAt());
    }
    // The failure is logged even when the controller is gone; its fields are written only while it
    // lives.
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

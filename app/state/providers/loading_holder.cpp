/*
 * Allows one load at a time: beginLoad sets the flag and clears the old sentence. After the fetch,
 * endLoad is awaited: it stores the mapped sentence (or none) and clears the flag, notifying each
 * time.
 */
#include "providers/loading_holder.h"

#include "services/api_error_mapper.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

bool LoadingHolder::beginLoad() {
    if (isLoading_)
        return false;
    isLoading_ = true;
    errorMessage_.reset();
    emit changed();
    return true;
}

QCoro::Task<> LoadingHolder::endLoad(QPointer<LoadingHolder> holder, QString operation,
                                     std::exception_ptr failure) {
    std::optional<QString> message;
    if (failure) {
        AppLogger::log(operation + " failed: " + exceptionText(failure) + QLatin1Char('\n') +
                       traceAt());
        auto map = ApiErrorMapper::map(failure);
        message = (co_await map).message();
    }
    // The holder may have been destroyed while the mapping was awaited; the failure is still
    // logged, and only the state update is skipped.
    if (!holder)
        co_return;
    holder->errorMessage_ = std::move(message);
    holder->isLoading_ = false;
    emit holder->changed();
}

#pragma once

#include "utils/error_capture.h"

#include <QCoroTask>
#include <exception>
#include <source_location>

namespace guarded_start_detail {

template <typename T> QCoro::Task<> guard(QCoro::Task<T> task, std::source_location startedAt) {
    try {
        co_await task;
    } catch (...) {
        ErrorCapture::reportDetachedFailure(std::current_exception(), startedAt);
    }
}

} // namespace guarded_start_detail

// Starts a coroutine nobody awaits. Every such start goes through here: a failure escaping
// the coroutine is logged as "ZONE_ERROR: " with the place it was started from, and the
// program goes on. Without this, QCoro would keep the exception in the dropped task unseen.
template <typename T>
void startGuarded(QCoro::Task<T> task,
                  std::source_location startedAt = std::source_location::current()) {
    guarded_start_detail::guard(std::move(task), startedAt);
}

#pragma once

#include "exceptions/app_exception.h"

#include <QCoroTask>
#include <exception>
#include <functional>

// Turns any failure into the AppException whose message a screen shows. Never fails.
class ApiErrorMapper {
public:
    // Answers whether the machine is online; asked only for untranslated connection failures.
    using Probe = std::function<QCoro::Task<bool>()>;

    static QCoro::Task<AppException> map(std::exception_ptr failure, Probe probe);
    // With NetworkService::hasInternetConnection as the probe.
    static QCoro::Task<AppException> map(std::exception_ptr failure);
};

/*
 * Turns any captured failure into the AppException a screen shows. It rethrows the failure to
 * learn its type. An AppException passes through unchanged, and an ApiException keeps its message
 * with its error type mapped. A timeout or a network failure gets a fixed sentence; for the
 * network case, the probe decides between "server unavailable" and "no internet". Anything else
 * reads as unexpected.
 */
#include "services/api_error_mapper.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "exceptions/network_exception.h"
#include "exceptions/timeout_exception.h"
#include "services/network_service.h"

#include <memory>

namespace {

// Every other API error type, malformed responses included, reads as unexpected.
AppErrorType appErrorTypeFor(ApiErrorType type) {
    switch (type) {
    case ApiErrorType::noInternet:
        return AppErrorType::noInternet;
    case ApiErrorType::timeout:
        return AppErrorType::timeout;
    case ApiErrorType::serverUnavailable:
        return AppErrorType::serverUnavailable;
    default:
        return AppErrorType::unexpected;
    }
}

enum class Kind { timedOut, connection, other };

} // namespace

QCoro::Task<AppException> ApiErrorMapper::map(std::exception_ptr failure, Probe probe) {
    Kind kind = Kind::other;
    std::optional<AppException> translated;
    try {
        // A null failure rethrows nothing, so kind stays other and the result is the unexpected
        // error.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const AppException& exception) {
        translated = exception;
    } catch (const ApiException& exception) {
        translated = AppException(appErrorTypeFor(exception.type()), exception.message());
    } catch (const TimeoutException&) {
        kind = Kind::timedOut;
    } catch (const NetworkException&) {
        kind = Kind::connection;
    } catch (...) {
        // Parse failures and everything else read the same to the user.
    }
    // The probe is awaited only after the try block ends, because C++ does not allow co_await
    // inside a catch handler. That is why the handlers only record what they caught.
    if (translated)
        co_return *translated;

    switch (kind) {
    case Kind::timedOut:
        co_return AppException(AppErrorType::timeout, error_sentences::timeout);
    case Kind::connection: {
        bool online = false;
        // With no probe, or a probe that throws, the machine is taken to be offline, so the user
        // sees the no-internet sentence.
        try {
            if (probe)
                online = co_await probe();
        } catch (...) {
            online = false;
        }
        co_return online
            ? AppException(AppErrorType::serverUnavailable, error_sentences::somethingWentWrong)
            : AppException(AppErrorType::noInternet, error_sentences::noInternet);
    }
    default:
        co_return AppException(AppErrorType::unexpected, error_sentences::somethingWentWrong);
    }
}

// The lambda holds the shared pointer, so the NetworkService lives as long as the Probe the
// mapping coroutine keeps.
QCoro::Task<AppException> ApiErrorMapper::map(std::exception_ptr failure) {
    auto network = std::make_shared<const NetworkService>();
    return map(std::move(failure), [network] { return network->hasInternetConnection(); });
}

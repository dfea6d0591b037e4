/*
 * Builds what() once from code, message and details. An absent message and null details both
 * appear as the word null; other details appear as compact JSON from dump().
 */
#include "exceptions/platform_exception.h"

PlatformException::PlatformException(QString code, std::optional<QString> message,
                                     nlohmann::json details)
    : code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {
    what_ = "PlatformException(" + code_.toStdString() + ", " +
            (message_ ? message_->toStdString() : std::string("null")) + ", " +
            (details_.is_null() ? std::string("null") : details_.dump()) + ")";
}

const char* PlatformException::what() const noexcept {
    return what_.c_str();
}

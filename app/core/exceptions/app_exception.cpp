/*
 * Stores the category and sentence; what() returns that sentence, converted once to std::string.
 */
#include "exceptions/app_exception.h"

AppException::AppException(AppErrorType type, QString message)
    : type_(type), message_(std::move(message)), what_(message_.toStdString()) {}

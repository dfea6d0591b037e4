/*
 * Rethrows the stored exception to learn its type: what() for std::exception, fixed words for null
 * or any other thrown value.
 */
#include "utils/exception_text.h"

QString exceptionText(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

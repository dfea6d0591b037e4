/*
 * Keeps the handler text and builds what() once, wrapped as "MissingPluginException(text)".
 */
#include "exceptions/missing_plugin_exception.h"

MissingPluginException::MissingPluginException(QString text)
    : text_(std::move(text)), what_("MissingPluginException(" + text_.toStdString() + ")") {}

const char* MissingPluginException::what() const noexcept {
    return what_.c_str();
}

#pragma once

#include <QString>
#include <exception>
#include <string>

// No handler is registered for a native method channel, or it does not implement the method.
class MissingPluginException : public std::exception {
public:
    explicit MissingPluginException(QString text);
    const char* what() const noexcept override;
    const QString& text() const { return text_; }

private:
    QString text_;
    std::string what_;
};

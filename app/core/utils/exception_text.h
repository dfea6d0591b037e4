#pragma once

#include <QString>
#include <exception>

// The text form of a caught failure, for log lines and technical texts.
QString exceptionText(std::exception_ptr error);

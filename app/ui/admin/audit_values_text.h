#pragma once

#include "model/api_response.h"

#include <QString>

// A value of an audit entry in the log's reading form: objects as "{key: value, ...}", arrays
// as "[a, b]", texts without quotation marks, numbers in decimal, true, false and null as
// those words; nested values in the same form.
QString auditValuesText(const JsonMap& value);

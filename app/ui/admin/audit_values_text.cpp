/*
 * Writes a JSON value as one line of text. It recurses into objects and arrays, appending each
 * part to the same QString that auditValuesText() starts empty.
 */
#include "ui/admin/audit_values_text.h"

namespace {

void append(QString& out, const JsonMap& value) {
    switch (value.type()) {
    case JsonMap::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            // A separator goes before every member but the first, so an empty object gives "{}".
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += QString::fromStdString(key) + QStringLiteral(": ");
            append(out, member);
        }
        out += QLatin1Char('}');
        break;
    }
    case JsonMap::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const JsonMap& element : value) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            append(out, element);
        }
        out += QLatin1Char(']');
        break;
    }
    case JsonMap::value_t::string:
        // Written without quotes, so the string "5" and the number 5 both read 5.
        out += QString::fromStdString(value.get_ref<const std::string&>());
        break;
    default:
        // Numbers, true, false and null are written as JSON writes them.
        out += QString::fromStdString(value.dump());
        break;
    }
}

} // namespace

QString auditValuesText(const JsonMap& value) {
    QString text;
    append(text, value);
    return text;
}

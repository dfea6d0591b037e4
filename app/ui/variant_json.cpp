/*
 * Turns a QVariant handed over by a view into a JsonMap by walking it recursively. toJson starts
 * at depth 1 and convert throws std::invalid_argument past kMaxDepth. A script value is first
 * unwrapped to its variant; signed and unsigned integers keep their sign, maps and hashes become
 * objects keyed by their strings, and lists and string lists become arrays. Doubles go through
 * fromNumber, and any other type Qt can turn into a string becomes that string, the rest null.
 */
#include "ui/variant_json.h"

#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <stdexcept>

namespace variant_json {
namespace {

// Whole numbers up to 2^53 are exact in a double, and so in a QML number.
constexpr double kLargestExactWhole = 9007199254740992.0;

// 3.0 becomes the integer 3; 2.5, NaN, infinities and whole numbers above 2^53 in size stay
// doubles.
JsonMap fromNumber(double number) {
    if (std::isfinite(number) && std::trunc(number) == number &&
        std::abs(number) <= kLargestExactWhole)
        return static_cast<qint64>(number);
    return number;
}

JsonMap convert(const QVariant& given, int depth) {
    // toJson passes 1 and each nested map or list adds one, so a value 128 levels deep is still
    // read and 129 throws.
    if (depth > kMaxDepth)
        throw std::invalid_argument("value nested deeper than 128 levels");
    // A view may hand over a script value as it is.
    const QVariant value = given.metaType() == QMetaType::fromType<QJSValue>()
                               ? given.value<QJSValue>().toVariant()
                               : given;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        // Invalid and null variants, such as QML undefined or null, become JSON null.
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(value.toDouble());
    case QMetaType::QVariantMap: {
        JsonMap object = JsonMap::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = convert(it.value(), depth + 1);
        return object;
    }
    case QMetaType::QVariantHash: {
        JsonMap object = JsonMap::object();
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            object[it.key().toStdString()] = convert(it.value(), depth + 1);
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        JsonMap array = JsonMap::array();
        for (const QVariant& element : value.toList())
            array.push_back(convert(element, depth + 1));
        return array;
    }
    default:
        break;
    }
    // String list elements reach here too, as plain strings.
    if (value.canConvert<QString>())
        return value.toString().toStdString();
    return nullptr;
}

} // namespace

JsonMap toJson(const QVariant& value) {
    return convert(value, 1);
}

} // namespace variant_json

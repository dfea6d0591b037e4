#pragma once

#include "model/json_map.h"
#include "model/model_parse_error.h"

#include <QVariant>
#include <optional>

// Values that views hand to C++ (maps, lists, numbers of QML) as JSON, so the records read
// them by their own JSON rules. QML has only one number type: a whole number that a double
// holds exactly becomes a JSON integer, as the records' strict integer fields need.
namespace variant_json {

// Deeper values are refused, as every JSON the module reads.
inline constexpr int kMaxDepth = 128;

// Throws std::invalid_argument for a value nested deeper than kMaxDepth.
JsonMap toJson(const QVariant& value);

// The record a view's map describes, e.g. toRecord<VpnServer>(map); none for null, undefined,
// an empty map, or a map the record cannot be read from.
template <typename Record> std::optional<Record> toRecord(const QVariant& value) {
    try {
        const JsonMap json = toJson(value);
        if (!json.is_object() || json.empty())
            return std::nullopt;
        return Record::fromJson(json);
    } catch (const ModelParseError&) {
        return std::nullopt;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace variant_json

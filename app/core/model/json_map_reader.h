#pragma once

#include "model/json_map.h"

#include <cstddef>
#include <string_view>

// Reads JSON from outside the module (backend answers, stored records) into a JsonMap, in time
// linear in the length of the text. Besides text that is not JSON, it refuses
// - nesting deeper than kMaxDepth arrays and objects: every later walk of the tree, which
//   nlohmann's copy, comparison and printing do by recursion, is then safe for the stack;
// - more than kMaxValues values, far more than any answer holds: a few bytes a value would
//   otherwise cost seconds of the GUI thread in building and freeing the tree;
// - an object that names one member twice: such a document has no single meaning, and
//   nlohmann's ordered map would scan all earlier members on each insertion to merge them.
class JsonMapReader {
public:
    static constexpr int kMaxDepth = 128;
    static constexpr std::size_t kMaxValues = std::size_t(1) << 20;

    // Throws FormatException saying what is wrong.
    static JsonMap parse(std::string_view text);
};

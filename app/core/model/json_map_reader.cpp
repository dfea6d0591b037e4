#include "model/json_map_reader.h"

#include "exceptions/format_exception.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the tree for nlohmann's SAX parser. Members of an open object are collected in a
// vector of their own and moved into the object once it closes: the object's own vector holds
// pairs with a const name, which it would copy, subtree and all, each time it grows.
class TreeBuilder {
public:
    JsonMap root;
    std::string failure;

    bool null() { return place(JsonMap(nullptr)); }
    bool boolean(bool value) { return place(JsonMap(value)); }
    bool number_integer(JsonMap::number_integer_t value) { return place(JsonMap(value)); }
    bool number_unsigned(JsonMap::number_unsigned_t value) { return place(JsonMap(value)); }
    bool number_float(JsonMap::number_float_t value, const JsonMap::string_t&) {
        return place(JsonMap(value));
    }
    bool string(JsonMap::string_t& value) { return place(JsonMap(std::move(value))); }
    bool binary(JsonMap::binary_t& value) { return place(JsonMap::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(JsonMap::value_t::object); }
    bool key(JsonMap::string_t& name) {
        top().members.emplace_back(std::move(name), JsonMap());
        return true;
    }
    bool end_object() {
        Frame& frame = top();
        if (namesAMemberTwice(frame.members)) {
            failure = "an object names one member twice";
            return false;
        }
        auto& object = frame.container->get_ref<JsonMap::object_t&>();
        object.reserve(frame.members.size());
        for (auto& [name, value] : frame.members)
            object.emplace_back(std::move(name), std::move(value));
        frame.members.clear();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) { return open(JsonMap::value_t::array); }
    bool end_array() {
        --depth_;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        failure = error.what();
        return false;
    }

private:
    using Members = std::vector<std::pair<std::string, JsonMap>>;

    struct Frame {
        JsonMap* container = nullptr; // stays put: nothing is added beside it while it is open
        Members members;              // objects only
    };

    Frame& top() { return frames_[depth_ - 1]; }

    JsonMap& put(JsonMap&& value) {
        if (depth_ == 0) {
            root = std::move(value);
            return root;
        }
        Frame& frame = top();
        if (frame.container->is_array()) {
            auto& items = frame.container->get_ref<JsonMap::array_t&>();
            items.push_back(std::move(value));
            return items.back();
        }
        JsonMap& member = frame.members.back().second;
        member = std::move(value);
        return member;
    }

    bool counted() {
        if (++values_ <= JsonMapReader::kMaxValues)
            return true;
        failure = "more than " + std::to_string(JsonMapReader::kMaxValues) + " values";
        return false;
    }

    bool place(JsonMap&& value) {
        if (!counted())
            return false;
        put(std::move(value));
        return true;
    }

    bool open(JsonMap::value_t kind) {
        if (!counted())
            return false;
        if (depth_ == JsonMapReader::kMaxDepth) {
            failure = "arrays and objects nested deeper than " +
                      std::to_string(JsonMapReader::kMaxDepth) + " levels";
            return false;
        }
        JsonMap& container = put(JsonMap(kind));
        // Frames are kept and reused, so sibling objects reuse their member vector.
        if (frames_.size() == std::size_t(depth_))
            frames_.emplace_back();
        frames_[depth_++].container = &container;
        return true;
    }

    // Pairwise for the small objects that answers are made of; past that through a table of
    // member indices, hashed with the process's random seed so that no answer can be made of
    // names that all land in one slot.
    bool namesAMemberTwice(const Members& members) {
        constexpr std::size_t kPairwiseLimit = 8;
        if (members.size() <= kPairwiseLimit) {
            for (std::size_t i = 1; i < members.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (members[i].first == members[j].first)
                        return true;
                }
            }
            return false;
        }
        constexpr std::uint32_t kFree = UINT32_MAX;
        const std::size_t mask = std::bit_ceil(members.size() * 2) - 1;
        slots_.assign(mask + 1, kFree);
        const std::size_t seed = QHashSeed::globalSeed();
        for (std::uint32_t i = 0; i < members.size(); ++i) {
            const std::string& name = members[i].first;
            const std::size_t hash =
                qHash(QByteArrayView(name.data(), qsizetype(name.size())), seed);
            for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
                if (slots_[slot] == kFree) {
                    slots_[slot] = i;
                    break;
                }
                if (members[slots_[slot]].first == name)
                    return true;
            }
        }
        return false;
    }

    std::vector<Frame> frames_;
    int depth_ = 0;
    std::size_t values_ = 0;
    std::vector<std::uint32_t> slots_;
};

} // namespace

JsonMap JsonMapReader::parse(std::string_view text) {
    TreeBuilder builder;
    if (!JsonMap::sax_parse(text.begin(), text.end(), &builder))
        throw FormatException("Invalid JSON: " + builder.failure);
    return std::move(builder.root);
}

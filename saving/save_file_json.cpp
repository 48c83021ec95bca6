/*
 * Turns a decoded save graph into readable JSON, and reports whether raw bytes decode as a save.
 * The conversion walks the graph depth-first: Convert counts one value, then hands it to the One
 * overload for its type, which calls Convert again for members, items and elements. The check
 * takes a separate path through SaveSystemCore::Deserialize and builds no JSON. It turns a
 * std::exception into a reason in its result, while the conversion lets its errors through.
 */
#include "saving/save_file_json.h"

#include <cmath>

#include "saving/adaptable_save.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/save_system_core.h"

namespace brindle::saving {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no literal for a non-finite number, and the library would write one as null, which
// loses the difference between the three cases.
template <class F>
Json Number(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

class ToJson {
  public:
    explicit ToJson(std::size_t maxValues) : max_(maxValues) {}

    Json Convert(const nrbf::Value& v) {
        // Counting at each visit bounds repeated expansion, as a node named three times is counted
        // and written three times. With maxValues 2, an array of two integers fails at its second
        // element, because the array itself was the first value.
        if (++made_ > max_)
            throw nrbf::FormatError("save: the graph names more than " + std::to_string(max_) +
                                    " values");
        return std::visit([this](const auto& x) { return One(x); }, v);
    }

  private:
    static Json Typed(const nrbf::Value& v, Json value) {
        Json out;
        // PrimitiveOf is dereferenced without a test, so Typed may be called only with a
        // primitive.
        out["$type"] = std::string(nrbf::PrimitiveTypeName(*nrbf::PrimitiveOf(v)));
        out["value"] = std::move(value);
        return out;
    }
    Json One(std::monostate) { return nullptr; }
    Json One(bool b) { return b; }
    Json One(const std::string& s) { return s; }
    Json One(int32_t i) { return i; }
    Json One(double d) { return Number(d); }
    Json One(float f) { return Typed(f, Number(f)); }
    Json One(int64_t i) { return Typed(i, i); }
    Json One(uint64_t i) { return Typed(i, i); }
    Json One(uint32_t i) { return Typed(i, i); }
    Json One(uint16_t i) { return Typed(i, i); }
    Json One(int16_t i) { return Typed(i, i); }
    Json One(uint8_t i) { return Typed(i, i); }
    Json One(int8_t i) { return Typed(i, i); }
    Json One(nrbf::Char c) { return Typed(c, static_cast<int>(c.unit)); }
    Json One(const nrbf::Decimal& d) { return Typed(d, d.text); }
    Json One(nrbf::TimeSpan t) { return Typed(t, t.ticks); }
    Json One(nrbf::DateTime t) { return Typed(t, t.raw); }
    Json One(const nrbf::ClassPtr& c) {
        if (!c || !c->layout) return nullptr;
        Json out;
        out["$class"] = c->layout->name;
        if (!c->layout->IsSystem()) out["$library"] = c->layout->library;
        if (nrbf::IsList(*c)) {
            // Only the listed items are written and counted; the backing array and its size member
            // do not pass through Convert.
            Json items = Json::array();
            for (const nrbf::Value& item : nrbf::ListElements(*c)) items.push_back(Convert(item));
            out["items"] = std::move(items);
            return out;
        }
        for (size_t i = 0; i < c->layout->member_names.size() && i < c->values.size(); ++i)
            out[c->layout->member_names[i]] = Convert(c->values[i]);
        return out;
    }
    Json One(const nrbf::ArrayPtr& a) {
        if (!a) return nullptr;
        Json elements = Json::array();
        for (const nrbf::Value& e : a->elements) elements.push_back(Convert(e));
        if (a->Rank() == 1) return elements;
        Json out;
        out["$array"] = nrbf::TypeName(a->element_type);
        out["lengths"] = a->lengths;
        out["elements"] = std::move(elements);
        return out;
    }

    std::size_t max_;
    std::size_t made_ = 0;
};

}  // namespace

nlohmann::ordered_json GraphToJson(const nrbf::Value& root, std::size_t maxValues) {
    ToJson converter(maxValues);
    return converter.Convert(root);
}

SaveFileCheck CheckSaveFile(std::span<const std::uint8_t> bytes) {
    SaveFileCheck result;
    try {
        const std::any value =
            SaveSystemCore::Deserialize(SaveSystemCore::SerializationType::Binary, bytes);
        // The pointer form of any_cast gives nullptr for another type instead of throwing, so a
        // readable file with the wrong root gets its own reason.
        const auto* entries = std::any_cast<AdaptableSave::Entries>(&value);
        if (!entries) {
            result.reason = "the root is not an array of " + std::string(nrbf::kEntryClass);
            return result;
        }
        result.valid = true;
        result.entries = entries->size();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    return result;
}

}  // namespace brindle::saving

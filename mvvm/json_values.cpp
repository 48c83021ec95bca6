/*
 * Turns untyped member values into JSON and holds the non-template helpers that JsonToValue reads
 * with. Writing tries each supported type in turn, scalars first and then lists, and any other
 * type raises InvalidCastError. FloatToJson and JsonNumber must agree on the texts for NaN and the
 * infinities, or such values would not load again.
 */
#include "mvvm/json_values.h"

#include <cstdlib>

#include "engine/core/std_compat.h"

namespace brindle::mvvm {
namespace {

// Floats are written in their shortest form (0.1f as 0.1, not 0.10000000149011612), and values
// JSON has no number for as the texts the field codecs use.
template <class F>
Json FloatToJson(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if constexpr (std::is_same_v<F, float>) {
        char buf[32];
        auto r = engine::compat::to_chars(buf, buf + sizeof buf, v);
        *r.ptr = 0;
        // to_chars writes no terminator, so one is added above for strtod, which gives the double
        // nearest to the short text.
        return std::strtod(buf, nullptr);
    } else {
        return v;
    }
}

template <class T>
bool TryList(const std::any& value, Json& out) {
    const auto* list = std::any_cast<std::vector<T>>(&value);
    if (!list) return false;
    // Makes an empty list save as [], which JsonToValue requires for lists.
    out = Json::array();
    for (const auto& e : *list) {
        if constexpr (std::is_floating_point_v<T>)
            out.push_back(FloatToJson<T>(e));
        else
            out.push_back(static_cast<T>(e));
    }
    return true;
}

}  // namespace

Json UntypedToJson(const std::any& value) {
    if (!value.has_value()) return nullptr;
    if (const auto* v = std::any_cast<bool>(&value)) return *v;
    if (const auto* v = std::any_cast<int32_t>(&value)) return *v;
    if (const auto* v = std::any_cast<int64_t>(&value)) return *v;
    if (const auto* v = std::any_cast<float>(&value)) return FloatToJson(*v);
    if (const auto* v = std::any_cast<double>(&value)) return FloatToJson(*v);
    if (const auto* v = std::any_cast<std::string>(&value)) return *v;
    Json out;
    // any_cast matches exact types only, so at most one call succeeds, and out stays untouched
    // until then.
    if (TryList<bool>(value, out) || TryList<int32_t>(value, out) || TryList<int64_t>(value, out) ||
        TryList<float>(value, out) || TryList<double>(value, out) ||
        TryList<std::string>(value, out))
        return out;
    throw InvalidCastError("a value of type " + UntypedTypeName(value) +
                           " has no JSON form in a model state");
}

namespace detail {

void ThrowJsonValue(const Json& j, const std::string& want) {
    throw InvalidCastError("expected a value of type " + want + ", found " + j.dump());
}

// Integers are accepted too, so 3 reads as 3.0; a text other than the three below is an error,
// even "1.5".
double JsonNumber(const Json& j, const std::string& want) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    ThrowJsonValue(j, want);
}

}  // namespace detail
}  // namespace brindle::mvvm

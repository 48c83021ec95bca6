#pragma once
// Saved member values as JSON text: numbers, booleans, texts and lists of them. Reading converts
// into exactly the member's own type, since a member's state accepts nothing else.
#include <any>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/field_codecs.h"
#include "mvvm/errors.h"
#include "mvvm/value_traits.h"

namespace brindle::mvvm {

using Json = engine::Json;

// An untyped saved value as JSON; an invalid-cast error for a value kind that is never saved.
Json UntypedToJson(const std::any& value);

namespace detail {
[[noreturn]] void ThrowJsonValue(const Json& j, const std::string& want);
double JsonNumber(const Json& j, const std::string& want);
}  // namespace detail

template <class T>
T JsonToValue(const Json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) detail::ThrowJsonValue(j, ValueTypeName<T>());
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                detail::ThrowJsonValue(j, ValueTypeName<T>());
            return static_cast<T>(u);
        }
        if (!j.is_number_integer()) detail::ThrowJsonValue(j, ValueTypeName<T>());
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            detail::ThrowJsonValue(j, ValueTypeName<T>());
        return static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(detail::JsonNumber(j, ValueTypeName<T>()));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) detail::ThrowJsonValue(j, ValueTypeName<T>());
        return j.get<std::string>();
    } else if constexpr (IsList<T>::value) {
        if (!j.is_array()) detail::ThrowJsonValue(j, ValueTypeName<T>());
        T out;
        out.reserve(j.size());
        for (const Json& e : j) out.push_back(JsonToValue<typename IsList<T>::Element>(e));
        return out;
    } else {
        detail::ThrowJsonValue(j, ValueTypeName<T>());
    }
}

}  // namespace brindle::mvvm

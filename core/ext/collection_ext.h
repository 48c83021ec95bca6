#pragma once
// Helpers for lists and arrays (any container with size() and operator[]). The draws without a
// generator argument use the helper's own generator, made on first use from the program seed.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/ext/random_ext.h"

namespace brindle {

struct CollectionExt {
    static RandomGenerator& Generator();

    // A random element, index uniform in 0..count-1; a default value when empty.
    template <class C>
    static auto GetRandom(const C& list, RandomGenerator& randomSource) {
        using T = std::decay_t<decltype(list[0])>;
        const auto count = static_cast<int32_t>(list.size());
        if (count == 0) return T{};
        return T(list[static_cast<size_t>(RandomExt::Next(randomSource, count))]);
    }
    template <class C>
    static auto GetRandom(const C& list) {
        return GetRandom(list, Generator());
    }

    // Fisher-Yates from the end.
    template <class C>
    static void Shuffle(C& array, RandomGenerator& random) {
        for (size_t n = array.size(); n >= 2; --n) {
            const auto k = static_cast<size_t>(RandomExt::Next(random, static_cast<int32_t>(n)));
            using std::swap;
            swap(array[n - 1], array[k]);
        }
    }
    template <class C>
    static void Shuffle(C& array) {
        Shuffle(array, Generator());
    }

    // Element i moves to i - by; the last `by` places become default. A shift of the whole length
    // or more leaves only defaults; by <= 0 changes nothing.
    template <class C>
    static void ShiftLeft(C& list, int by) {
        if (by <= 0) return;
        using T = std::decay_t<decltype(list[0])>;
        const size_t n = list.size();
        const size_t shift = static_cast<size_t>(by) < n ? static_cast<size_t>(by) : n;
        for (size_t i = shift; i < n; ++i) list[i - shift] = std::move(list[i]);
        for (size_t i = n - shift; i < n; ++i) list[i] = T{};
    }
    // Element i moves to i + by, working from the end; the first `by` places become default.
    template <class C>
    static void ShiftRight(C& list, int by) {
        if (by <= 0) return;
        using T = std::decay_t<decltype(list[0])>;
        const size_t n = list.size();
        const size_t shift = static_cast<size_t>(by) < n ? static_cast<size_t>(by) : n;
        for (size_t i = n; i-- > shift;) list[i] = std::move(list[i - shift]);
        for (size_t i = 0; i < shift; ++i) list[i] = T{};
    }
};

}  // namespace brindle

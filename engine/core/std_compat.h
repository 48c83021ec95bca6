#pragma once
// What the browser build's standard library (libc++ 13) lacks of C++20, behind feature tests: with
// a complete library every name here is the standard one, so the desktop is unchanged. Code that
// needs one of these uses engine::compat:: (or includes <coroutine> through this header).
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define GR_STD_COROUTINE 1
#else
#include <experimental/coroutine>
#define GR_STD_COROUTINE 0
#endif

namespace engine::compat {

// --- coroutines ------------------------------------------------------------------------------
#if GR_STD_COROUTINE
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

// --- bit_cast --------------------------------------------------------------------------------
#if defined(__cpp_lib_bit_cast) && __cpp_lib_bit_cast >= 201806L
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To bit_cast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
#endif

// --- atomic shared_ptr -----------------------------------------------------------------------
#if defined(__cpp_lib_atomic_shared_ptr) && __cpp_lib_atomic_shared_ptr >= 201711L
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
// The same operations through the library's atomic free functions for shared_ptr.
template <class T>
class AtomicSharedPtr {
  public:
    AtomicSharedPtr() = default;
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;
    std::shared_ptr<T> load(std::memory_order order = std::memory_order_seq_cst) const {
        return std::atomic_load_explicit(&value_, order);
    }
    void store(std::shared_ptr<T> desired, std::memory_order order = std::memory_order_seq_cst) {
        std::atomic_store_explicit(&value_, std::move(desired), order);
    }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired,
                               std::memory_order order = std::memory_order_seq_cst) {
        return std::atomic_compare_exchange_weak_explicit(&value_, &expected, std::move(desired),
                                                          order, FailureOrder(order));
    }
    bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired,
                                 std::memory_order order = std::memory_order_seq_cst) {
        return std::atomic_compare_exchange_strong_explicit(&value_, &expected, std::move(desired),
                                                            order, FailureOrder(order));
    }

  private:
    static constexpr std::memory_order FailureOrder(std::memory_order order) {
        if (order == std::memory_order_acq_rel) return std::memory_order_acquire;
        if (order == std::memory_order_release) return std::memory_order_relaxed;
        return order;
    }
    std::shared_ptr<T> value_;
};
#endif

// --- float to_chars / from_chars -------------------------------------------------------------
// The fallbacks: the shortest text that reads back as the same value, in the form std::to_chars
// picks (fixed or scientific, whichever is shorter, fixed on a tie), and the reading of
// std::from_chars's general format (no leading space or '+', no hex; inf, infinity and nan).
// Both are also compiled on the desktop, where a test holds them to the standard ones.
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kStdFloatChars = true;
#else
inline constexpr bool kStdFloatChars = false;
#endif

template <class F>
requires std::is_floating_point_v<F> std::to_chars_result to_chars(char* first, char* last,
                                                                   F value) {
    if constexpr (kStdFloatChars)
        return std::to_chars(first, last, value);
    else
        return FloatToChars(first, last, value);
}
template <class F>
requires std::is_floating_point_v<F> std::from_chars_result from_chars(const char* first,
                                                                       const char* last, F& value) {
    if constexpr (kStdFloatChars)
        return std::from_chars(first, last, value);
    else
        return FloatFromChars(first, last, value);
}

}  // namespace engine::compat

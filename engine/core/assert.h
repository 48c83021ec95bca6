#pragma once
// GR_ASSERT checks an internal invariant: a condition that only a bug in this program can make
// false. Bad input (a file, a command line, content) is never asserted on; it gets an error that
// names what was wrong. A failed assertion goes to the assert handler, which by default reports
// the condition and where it is written and stops the program.
//
// Assertions are on in builds without NDEBUG (the dev and asan presets) or with GR_ENABLE_ASSERT;
// otherwise the condition is not evaluated (it still has to compile).

namespace engine {

// Told of every failed assertion; returns true to stop the program there.
using AssertHandler = bool (*)(const char* condition, const char* file, int line);

// Installs `handler` (nullptr puts back the default one) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
bool AssertFailed(const char* condition, const char* file, int line);
[[noreturn]] void AssertStop();
}  // namespace detail

}  // namespace engine

#if !defined(NDEBUG) || defined(GR_ENABLE_ASSERT)
#define GR_ASSERT_ENABLED 1
#define GR_ASSERT(condition)                                                                \
    do {                                                                                    \
        if (!(condition) && ::engine::detail::AssertFailed(#condition, __FILE__, __LINE__)) \
            ::engine::detail::AssertStop();                                                 \
    } while (false)
#else
#define GR_ASSERT_ENABLED 0
#define GR_ASSERT(condition)        \
    do {                            \
        (void)sizeof(!(condition)); \
    } while (false)
#endif

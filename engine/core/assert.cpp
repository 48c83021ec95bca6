#include "engine/core/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Plain stderr, not the engine log: the log and its listeners may be what is broken.
bool ReportAndStop(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    return true;
}

std::atomic<AssertHandler> handler{&ReportAndStop};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler h) {
    return handler.exchange(h ? h : &ReportAndStop);
}

namespace detail {

bool AssertFailed(const char* condition, const char* file, int line) {
    return handler.load()(condition, file, line);
}

void AssertStop() {
    std::abort();
}

}  // namespace detail

}  // namespace engine

#pragma once
// Integer helpers. The forms taking their first argument by reference store the result back.
#include <cstdint>
#include <string>

namespace brindle {

struct IntegerExt {
    // Below min gives min, above max gives max (min wins when the range is empty).
    static int ClampNoRef(int i, int min, int max) { return i < min ? min : (i > max ? max : i); }
    static int Clamp(int& i, int min, int max) { return i = ClampNoRef(i, min, max); }
    static int Clamp0NoRef(int i) { return i < 0 ? 0 : i; }
    static int Clamp0(int& i) { return i = Clamp0NoRef(i); }
    static int Clamp0NoRef(int i, int max) { return ClampNoRef(i, 0, max); }
    static int Clamp0(int& i, int max) { return i = Clamp0NoRef(i, max); }

    // floor((i / step) mod length), the remainder taking the sign of i / step.
    static int MapAsIndex(int i, float step, int length);

    // A byte count for people: "512.0Bytes", "0.5KB", "1,536.0PB".
    static std::string FormatAsSize(int64_t bytes);
};

}  // namespace brindle

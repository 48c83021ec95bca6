/*
 * Computes the preset easing curves and keeps the single process-wide table that gives each preset
 * its index. Both accessors fill the table on first use; a direct call to FillAllEasingFunctions
 * rebuilds the same two vectors in place. The curves hold no state and take progress k, nominally
 * 0 to 1, without clamping it. Most InOut forms double k into j and join two half-height pieces at
 * j = 1.
 */
#include "tweening/easing.h"

#include <cmath>

namespace brindle::tweening {

namespace {

// The float forms of the platform's math helpers: the operation in double, the result rounded to
// float, which is what the authored curves were tuned against.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
float Pow2(float x) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(x)));
}
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Sqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

struct Table {
    std::vector<Ease> funcs;
    std::vector<std::string> names;
    bool filled = false;
};

// The table is allocated once and never deleted, so it stays usable while other static objects are
// destroyed at exit.
Table& table() {
    static Table* t = new Table();
    return *t;
}

void EnsureFilled() {
    if (!table().filled) Easing::FillAllEasingFunctions();
}

}  // namespace

const std::vector<Ease>& Easing::easingFuncs() {
    EnsureFilled();
    return table().funcs;
}

const std::vector<std::string>& Easing::easingFuncsNames() {
    EnsureFilled();
    return table().names;
}

void Easing::FillAllEasingFunctions() {
    Table& t = table();
    t.funcs.clear();
    t.names.clear();
    // Adds function and name together, which keeps both vectors aligned: one index fits both.
    auto add = [&](const char* name, Ease::Function fn) {
        t.funcs.emplace_back(fn);
        t.names.emplace_back(name);
    };
    // Must stay first: EaseAggregator::Linear and its fallback for an unknown preset both use
    // index 0.
    add("Easing.Linear", &Linear);
// Each family takes three consecutive slots, so family n, counted from 0, starts at 1 + 3n:
// Elastic, with n = 7, starts at 22. Inserting or reordering families shifts the indexes of those
// after them.
#define GR_EASE_FAMILY(F)    \
    add(#F ".In", &F::In);   \
    add(#F ".Out", &F::Out); \
    add(#F ".InOut", &F::InOut);
    GR_EASE_FAMILY(Quadratic)
    GR_EASE_FAMILY(Cubic)
    GR_EASE_FAMILY(Quartic)
    GR_EASE_FAMILY(Quintic)
    GR_EASE_FAMILY(Sinusoidal)
    GR_EASE_FAMILY(Exponential)
    GR_EASE_FAMILY(Circular)
    GR_EASE_FAMILY(Elastic)
    GR_EASE_FAMILY(Back)
    GR_EASE_FAMILY(Bounce)
#undef GR_EASE_FAMILY
    t.filled = true;
}

float Easing::Linear(float k) {
    return k;
}

float Easing::Quadratic::In(float k) {
    return k * k;
}
float Easing::Quadratic::Out(float k) {
    return k * (2.0f - k);
}
float Easing::Quadratic::InOut(float k) {
    const float j = k * 2.0f;
    if (j < 1.0f) return 0.5f * j * j;
    // For k = 0.75, j is 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * ((j - 1.0f) * (j - 3.0f) - 1.0f);
}
float Easing::Quadratic::Bezier(float k, float c) {
    // A quadratic Bezier with end values 0 and 1 and middle control value c; c = 0.5 reduces to k
    // itself.
    return k * k + (1.0f - k) * 2.0f * c * k;
}

float Easing::Cubic::In(float k) {
    return k * k * k;
}
float Easing::Cubic::Out(float k) {
    const float a = k - 1.0f;
    return a * a * a + 1.0f;
}
float Easing::Cubic::InOut(float k) {
    float j = k * 2.0f;
    if (j < 1.0f) return 0.5f * j * j * j;
    // Moves j from 1..2 to -1..0 so the cube ends at 0: k = 0.75 gives j = -0.5 and 0.5 * (-0.125
    // + 2) = 0.9375.
    j -= 2.0f;
    return 0.5f * (j * j * j + 2.0f);
}

float Easing::Quartic::In(float k) {
    return k * k * k * k;
}
float Easing::Quartic::Out(float k) {
    const float a = k - 1.0f;
    return 1.0f - a * a * a * a;
}
float Easing::Quartic::InOut(float k) {
    float j = k * 2.0f;
    if (j < 1.0f) return 0.5f * j * j * j * j;
    j -= 2.0f;
    // An even power loses the sign of j, hence the negative factor here where the cubic and
    // quintic forms use a positive one.
    return -0.5f * (j * j * j * j - 2.0f);
}

float Easing::Quintic::In(float k) {
    return k * k * k * k * k;
}
float Easing::Quintic::Out(float k) {
    const float a = k - 1.0f;
    return a * a * a * a * a + 1.0f;
}
float Easing::Quintic::InOut(float k) {
    float j = k * 2.0f;
    if (j < 1.0f) return 0.5f * j * j * j * j * j;
    j -= 2.0f;
    return 0.5f * (j * j * j * j * j + 2.0f);
}

float Easing::Sinusoidal::In(float k) {
    return 1.0f - Cos(k * kPi * 0.5f);
}
float Easing::Sinusoidal::Out(float k) {
    return Sin(k * kPi * 0.5f);
}
float Easing::Sinusoidal::InOut(float k) {
    return 0.5f * (1.0f - Cos(kPi * k));
}

float Easing::Exponential::In(float k) {
    // The power alone would give 2^-10, about 0.001, at k = 0, so the start is pinned to exactly
    // 0.
    return k == 0.0f ? 0.0f : Pow2(10.0f * (k - 1.0f));
}
float Easing::Exponential::Out(float k) {
    return k == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * k);
}
float Easing::Exponential::InOut(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    const float j = k * 2.0f;
    if (j < 1.0f) return 0.5f * Pow2(10.0f * (j - 1.0f));
    return 0.5f * (2.0f - Pow2(-10.0f * (j - 1.0f)));
}

float Easing::Circular::In(float k) {
    // Needs k within -1..1; outside it the root's argument is negative and the result is NaN.
    return 1.0f - Sqrt(1.0f - k * k);
}
float Easing::Circular::Out(float k) {
    const float a = k - 1.0f;
    return Sqrt(1.0f - a * a);
}
float Easing::Circular::InOut(float k) {
    float j = k * 2.0f;
    if (j < 1.0f) return -0.5f * (Sqrt(1.0f - j * j) - 1.0f);
    j -= 2.0f;
    return 0.5f * (Sqrt(1.0f - j * j) + 1.0f);
}

float Easing::Elastic::In(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    const float a = k - 1.0f;
    // The sine repeats every 0.4 of k, and the 0.1 shift is a quarter period, so it peaks at 1
    // exactly where the power reaches 1, at k = 1.
    return Pow2(10.0f * a) * Sin((a - 0.1f) * -kTwoPi / 0.4f);
}
float Easing::Elastic::Out(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    return Pow2(-10.0f * k) * Sin((k - 0.1f) * kTwoPi / 0.4f) + 1.0f;
}
float Easing::Elastic::InOut(float k) {
    const float j = k * 2.0f;
    const float a = j - 1.0f;
    const float angle = (a - 0.1f) * kTwoPi / 0.4f;
    // Both halves meet at 0.5: at j = 1 the angle is a quarter turn below zero and the sine is -1.
    if (j < 1.0f) return -0.5f * Pow2(10.0f * a) * Sin(angle);
    return 0.5f * Pow2(-10.0f * a) * Sin(angle) + 1.0f;
}

float Easing::Back::In(float k) {
    // Dips below zero before rising: k = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return k * k * ((s + 1.0f) * k - s);
}
float Easing::Back::Out(float k) {
    const float a = k - 1.0f;
    return a * a * ((s + 1.0f) * a + s) + 1.0f;
}
float Easing::Back::InOut(float k) {
    float j = k * 2.0f;
    // s2 is s * 1.525; the larger value makes up for the halving, so the dip stays near 0.1 as in
    // In.
    if (j < 1.0f) return 0.5f * (j * j * ((s2 + 1.0f) * j - s2));
    j -= 2.0f;
    return 0.5f * (j * j * ((s2 + 1.0f) * j + s2) + 2.0f);
}

float Easing::Bounce::In(float k) {
    return 1.0f - Out(1.0f - k);
}
float Easing::Bounce::Out(float k) {
    // Four parabolas of equal steepness, split at 4/11, 8/11 and 10/11. Each reaches 1 at the
    // splits, so the curve has no jumps, and the later ones bottom out at 0.75, 0.9375 and
    // 0.984375.
    if (k < 0.36363637f) return 7.5625f * k * k;
    if (k < 0.72727275f) {
        const float a = k - 0.54545456f;
        return 7.5625f * a * a + 0.75f;
    }
    if (k < 0.90909094f) {
        const float a = k - 0.8181818f;
        return 7.5625f * a * a + 0.9375f;
    }
    const float a = k - 0.95454544f;
    return 7.5625f * a * a + 0.984375f;
}
float Easing::Bounce::InOut(float k) {
    if (k < 0.5f) return In(k * 2.0f) * 0.5f;
    return Out(k * 2.0f - 1.0f) * 0.5f + 0.5f;
}

}  // namespace brindle::tweening

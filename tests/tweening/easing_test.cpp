/*
 * Compares the float easing functions with a double-precision reference, then checks their end
 * values, the table's order and how EaseAggregator picks a function. One numbering from 0 to 30
 * ties it together: kNames, the cases of Ref and the table in Easing must all follow the same
 * order, so a preset that moves in one has to move in the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tweening/ease_aggregator.h"
#include "tweening/easing.h"

using namespace brindle::tweening;

namespace {
// After Linear at 0, each family takes three places in the order In, Out, InOut. Back is the ninth
// family, so Back.InOut is 1 + 8 * 3 + 2 = 27.
const char* kNames[] = {
    "Easing.Linear",    "Quadratic.In",   "Quadratic.Out",   "Quadratic.InOut",   "Cubic.In",
    "Cubic.Out",        "Cubic.InOut",    "Quartic.In",      "Quartic.Out",       "Quartic.InOut",
    "Quintic.In",       "Quintic.Out",    "Quintic.InOut",   "Sinusoidal.In",     "Sinusoidal.Out",
    "Sinusoidal.InOut", "Exponential.In", "Exponential.Out", "Exponential.InOut", "Circular.In",
    "Circular.Out",     "Circular.InOut", "Elastic.In",      "Elastic.Out",       "Elastic.InOut",
    "Back.In",          "Back.Out",       "Back.InOut",      "Bounce.In",         "Bounce.Out",
    "Bounce.InOut"};

// Penner's equations in double precision, as the reference for the float forms.
double Ref(int i, double k) {
    // s and s2 are used by the Back curves only. j runs from 0 to 2, so the InOut cases change
    // halves at j = 1, which is k = 0.5.
    const double pi = 3.14159265358979, s = 1.70158, s2 = s * 1.525, j = 2 * k;
    // Four parabolas that join up: at x = 1 / 2.75 the first two both give 1. For x = 0.5 the
    // second applies: 7.5625 * (0.5 - 0.54545)^2 + 0.75 = 0.765625.
    auto bounceOut = [](double x) {
        if (x < 1 / 2.75) return 7.5625 * x * x;
        if (x < 2 / 2.75) return 7.5625 * (x - 1.5 / 2.75) * (x - 1.5 / 2.75) + 0.75;
        if (x < 2.5 / 2.75) return 7.5625 * (x - 2.25 / 2.75) * (x - 2.25 / 2.75) + 0.9375;
        return 7.5625 * (x - 2.625 / 2.75) * (x - 2.625 / 2.75) + 0.984375;
    };
    switch (i) {
        case 0:
            return k;
        case 1:
            return k * k;
        case 2:
            return k * (2 - k);
        case 3:
            // For k = 0.75, j is 1.5 and the second half gives -0.5 * (0.5 * -1.5 - 1) = 0.875.
            return j < 1 ? 0.5 * j * j : -0.5 * ((j - 1) * (j - 3) - 1);
        case 4:
            return k * k * k;
        case 5:
            return std::pow(k - 1, 3) + 1;
        case 6:
            return j < 1 ? 0.5 * j * j * j : 0.5 * (std::pow(j - 2, 3) + 2);
        case 7:
            return std::pow(k, 4);
        case 8:
            return 1 - std::pow(k - 1, 4);
        case 9:
            return j < 1 ? 0.5 * std::pow(j, 4) : -0.5 * (std::pow(j - 2, 4) - 2);
        case 10:
            return std::pow(k, 5);
        case 11:
            return std::pow(k - 1, 5) + 1;
        case 12:
            return j < 1 ? 0.5 * std::pow(j, 5) : 0.5 * (std::pow(j - 2, 5) + 2);
        case 13:
            return 1 - std::cos(k * pi / 2);
        case 14:
            return std::sin(k * pi / 2);
        case 15:
            return 0.5 * (1 - std::cos(pi * k));
        case 16:
            // The formula alone would give 2^-10 at k = 0, about 0.001, so the end point is set by
            // hand. The next two cases do the same where they need it.
            return k == 0 ? 0 : std::pow(2, 10 * (k - 1));
        case 17:
            return k == 1 ? 1 : 1 - std::pow(2, -10 * k);
        case 18:
            if (k == 0 || k == 1) return k;
            return j < 1 ? 0.5 * std::pow(2, 10 * (j - 1)) : 0.5 * (2 - std::pow(2, -10 * (j - 1)));
        case 19:
            return 1 - std::sqrt(1 - k * k);
        case 20:
            return std::sqrt(1 - (k - 1) * (k - 1));
        case 21:
            return j < 1 ? -0.5 * (std::sqrt(1 - j * j) - 1)
                         : 0.5 * (std::sqrt(1 - (j - 2) * (j - 2)) + 1);
        case 22:
            if (k == 0 || k == 1) return k;
            return std::pow(2, 10 * (k - 1)) * std::sin((k - 1.1) * -2 * pi / 0.4);
        case 23:
            if (k == 0 || k == 1) return k;
            return std::pow(2, -10 * k) * std::sin((k - 0.1) * 2 * pi / 0.4) + 1;
        case 24: {
            // This case has no fixed end points. At k = 0 the sine is 1 and the result is -2^-11;
            // at k = 1 it is 1 + 2^-11.
            const double a = j - 1, ang = (a - 0.1) * 2 * pi / 0.4;
            return j < 1 ? -0.5 * std::pow(2, 10 * a) * std::sin(ang)
                         : 0.5 * std::pow(2, -10 * a) * std::sin(ang) + 1;
        }
        case 25:
            return k * k * ((s + 1) * k - s);
        case 26:
            return (k - 1) * (k - 1) * ((s + 1) * (k - 1) + s) + 1;
        case 27:
            return j < 1 ? 0.5 * j * j * ((s2 + 1) * j - s2)
                         : 0.5 * ((j - 2) * (j - 2) * ((s2 + 1) * (j - 2) + s2) + 2);
        case 28:
            // The In form is the Out form turned around: time and value both run backwards.
            return 1 - bounceOut(1 - k);
        case 29:
            return bounceOut(k);
        case 30:
            // For k = 0.75, j - 1 is 0.5, so the result is 0.5 * 0.765625 + 0.5 = 0.8828125.
            return k < 0.5 ? 0.5 * (1 - bounceOut(1 - j)) : 0.5 * bounceOut(j - 1) + 0.5;
    }
    // An index without a case yields NaN, which fails any EXPECT_NEAR it reaches.
    return NAN;
}
}  // namespace

TEST(Easing, TableHasTheThirtyOnePresetsInOrderAndRebuildsIdentically) {
    Easing::FillAllEasingFunctions();
    // A copy, so the comparison after the second fill is with the earlier contents. A fill that
    // appended to the table would show up there.
    const auto first = Easing::easingFuncs();
    ASSERT_EQ(first.size(), 31u);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(Easing::easingFuncsNames()[i], kNames[i]);
    Easing::FillAllEasingFunctions();
    EXPECT_EQ(Easing::easingFuncs(), first);
    EXPECT_EQ(Easing::easingFuncs()[2], Ease(&Easing::Quadratic::Out));
    EXPECT_EQ(Easing::easingFuncs()[29], Ease(&Easing::Bounce::Out));
}

TEST(Easing, EveryPresetMatchesPennersEquations) {
    const auto& table = Easing::easingFuncs();
    for (int i = 0; i < 31; ++i)
        for (float k = 0; k <= 1.0001f; k += 0.0625f)
            EXPECT_NEAR(table[i](k), Ref(i, k), 2e-6) << kNames[i] << " at " << k;
}

TEST(Easing, EndpointsAndOvershoots) {
    const auto& table = Easing::easingFuncs();
    for (int i = 0; i < 31; ++i) {
        // Elastic.InOut misses both ends by 2^-11, about 0.0005, and is checked with those exact
        // offsets after the loop.
        if (i == 24) continue;
        EXPECT_NEAR(table[i](0), 0, 1e-6) << kNames[i];
        EXPECT_NEAR(table[i](1), 1, 1e-6) << kNames[i];
    }
    EXPECT_NEAR(Easing::Elastic::InOut(0), -std::ldexp(1.0, -11), 1e-7);
    EXPECT_NEAR(Easing::Elastic::InOut(1), 1 + std::ldexp(1.0, -11), 1e-6);
    float minBackIn = 1, maxBackOut = 0;
    // Scans for the extremes. Back.Out is Back.In turned around, so a dip to about -0.1 in one is
    // a peak of about 1.1 in the other.
    for (float k = 0; k <= 1; k += 0.001f) {
        minBackIn = std::min(minBackIn, Easing::Back::In(k));
        maxBackOut = std::max(maxBackOut, Easing::Back::Out(k));
    }
    EXPECT_NEAR(minBackIn, -0.1f, 0.001f);
    EXPECT_GT(maxBackOut, 1.09f);
    EXPECT_FLOAT_EQ(Easing::Quadratic::Bezier(0.5f, 1), 0.75f);
}

TEST(Easing, AggregatorSelectsPresetsAndCurves) {
    EXPECT_EQ(EaseAggregator(Ease(&Easing::Quadratic::Out))._funcPresetIndex, 2);
    EXPECT_EQ(EaseAggregator(Ease(&Easing::Quadratic::Out))._easeType,
              EaseAggregator::EaseType::Presets);
    // A function that is not in the table gets index 0, which is also Linear's place.
    EXPECT_EQ(EaseAggregator(Ease([](float k) { return k * 0.5f; }))._funcPresetIndex, 0);
    EXPECT_FLOAT_EQ(EaseAggregator(27).func()(0.25f), Easing::Back::InOut(0.25f));
    // 31 is one past the last preset.
    EXPECT_THROW(EaseAggregator(31).func(), std::out_of_range);
    EaseAggregator curve(engine::AnimationCurve::Linear(0, 0, 1, 2));
    EXPECT_EQ(curve._easeType, EaseAggregator::EaseType::Curve);
    // The curve runs from (0, 0) to (1, 2), so halfway along it is 1. A curve's value is not
    // limited to 1.
    EXPECT_NEAR(curve.func()(0.5f), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(EaseAggregator::Linear().func()(0.3f), 0.3f);
}

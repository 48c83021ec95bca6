#pragma once
// The preset easing functions (Robert Penner's equations in 32-bit float arithmetic) and the
// preset table that authored tween data indexes: the order of the table is part of the data
// format.
#include <string>
#include <vector>

#include "tweening/tween_delegates.h"

namespace brindle::tweening {

class Easing {
  public:
    // The preset table and the display name of each entry. Filled by FillAllEasingFunctions at
    // start-up, or on first use.
    static const std::vector<Ease>& easingFuncs();
    static const std::vector<std::string>& easingFuncsNames();
    // Builds a fresh table (31 entries, always the same content and order).
    static void FillAllEasingFunctions();

    static float Linear(float k);

    struct Quadratic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
        // Not a preset: it takes a control value.
        static float Bezier(float k, float c);
    };
    struct Cubic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quartic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quintic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Sinusoidal {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Exponential {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Circular {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Elastic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Back {
        static constexpr float s = 1.70158f;
        static constexpr float s2 = 2.5949095f;
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Bounce {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
};

}  // namespace brindle::tweening

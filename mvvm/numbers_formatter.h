#pragma once
// The number formats of text applicators: the plain one (rounded to a number of decimals, ties to
// even, invariant "." and no grouping) and the one that shortens big numbers to K, M and B.
#include <string>

namespace brindle::mvvm {

class NumbersFormatter {
  public:
    virtual ~NumbersFormatter() = default;
    virtual std::string Format(double value, int maxDigitsAfterPoint) const {
        return FormatDefault(value, maxDigitsAfterPoint);
    }
    // `value` rounded to `maxDigitsAfterPoint` decimals (ties to even), written with as many
    // digits as it needs up to 15 significant ones: 2.5 -> "2", 3.5 -> "4", 1.25 (1 digit) ->
    // "1.2".
    static std::string FormatDefault(double value, int maxDigitsAfterPoint);
};

// Below 10 000 the plain format; above it thousands, millions or billions with one decimal while
// the shortened number is below 100 ("12.3K") and a grouped whole number from there ("1,235K").
class BigNumbersFormatter : public NumbersFormatter {
  public:
    std::string Format(double value, int maxDigitsAfterPoint) const override;
};

}  // namespace brindle::mvvm

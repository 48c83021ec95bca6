#pragma once
// The text engine behind text applicators: an authored text cut at its wildcards into static
// blocks and dynamic blocks (one per entry), where dynamic blocks show a text or a number that
// eases towards each new value. The text is rebuilt into one reused buffer, and only when a shown
// number changes by more than its last shown digit.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "mvvm/data_model_applicator.h"
#include "mvvm/numbers_formatter.h"

namespace brindle::mvvm {

// A value that chooses its own text when shown by a text applicator.
class IDynamicTextStringSelector {
  public:
    virtual ~IDynamicTextStringSelector() = default;
    virtual std::string GetTextApplicatorString() const = 0;
};

class DynamicText {
  public:
    using LerpSettings = DataModelApplicator::LerpSettings;

    struct TextBlockDefenition {
        std::string wildcart;
        bool isNumber = false;
        int digitsAfterPoint = 0;
        bool smooth = false;
    };

    // The number a block shows, moving from where it was towards its target over `smoothTime`.
    class Lerper {
      public:
        Lerper(const LerpSettings& settings, bool smooth, int maxDigitsAfterPoint)
            : _lerpSettings(&settings), _smooth(smooth), MaxDigitsAfterPoint(maxDigitsAfterPoint) {}
        double TargetValue() const { return _target; }
        // Starts a new animation from the shown value (jumps when not smooth).
        void SetTargetValue(double value);
        // One animation step; true when the shown value moved.
        bool Update(float delta);
        void CompleteLerp();
        float Duration() const { return _smooth ? _lerpSettings->smoothTime : 0.0f; }

      private:
        double _start = 0;
        double _target = 0;
        float _elapsedTime = 0;
        const LerpSettings* _lerpSettings;
        bool _smooth;

      public:
        double Current = 0;
        int MaxDigitsAfterPoint;
    };

    struct TextBlock {
        std::string _value;
        bool IsDynamic = false;
        bool IsNumber = false;
        std::unique_ptr<Lerper> NumberLerper;
    };

    // Throws std::runtime_error when a definition's wildcard is not in the text ("Wildcart {w} not
    // defined") or two wildcards take overlapping parts of it.
    DynamicText(const std::string& text, const std::vector<TextBlockDefenition>& definitions,
                const LerpSettings& settings, std::shared_ptr<const NumbersFormatter> formatter);
    DynamicText(const DynamicText&) = delete;
    DynamicText& operator=(const DynamicText&) = delete;

    // The block of entry `dynamicBlockIndex` takes a value (its text, or a number to ease to).
    void SetBlockValue(int dynamicBlockIndex, const std::any& value, bool immediate);
    void SetBlocksValues(const std::vector<std::any>& values);
    void SetFormatter(std::shared_ptr<const NumbersFormatter> formatter);
    // Rebuilds the text and raises Changed.
    void Update();
    // Steps every number's animation; rebuilds when a shown number moved.
    void Update(float delta);

    const std::string& Output() const { return _output; }
    int DynamicBlockCount() const { return static_cast<int>(_dynamicBlockToIndex.size()); }
    engine::CallbackList<void()> Changed;

  private:
    LerpSettings _lerpSettings;
    std::shared_ptr<const NumbersFormatter> _formatter;
    std::string _stringBuilder;
    std::vector<TextBlock> _textBlocks;
    std::vector<int> _dynamicBlockToIndex;  // entry index -> position in _textBlocks
    std::string _output;
};

// The text a value shows as: its own choice, a string itself, a number or flag in its invariant
// form, an object its name; empty for no value.
std::string TextOfValue(const std::any& value);

}  // namespace brindle::mvvm

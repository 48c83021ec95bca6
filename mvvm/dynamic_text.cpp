/*
 * Cuts an authored text at its wildcarts into an ordered list of blocks and joins them again into
 * one output string. A value given to an entry finds its block through _dynamicBlockToIndex, then
 * becomes text through TextOfValue or a Lerper target through NumberOfValue. Storing a value with
 * SetBlockValue does not touch the output; only Update() rebuilds it, called directly, by
 * SetBlocksValues, or by Update(float) once a number has moved. The constructor does not build it
 * either, so Output() is empty until the first rebuild.
 */
#include "mvvm/dynamic_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/std_compat.h"
#include "mvvm/errors.h"
#include "mvvm/member_kinds.h"

namespace brindle::mvvm {
namespace {

struct Occurrence {
    size_t start;
    size_t length;
    int definition;
};

// A float goes through its shortest text, as it reads, so 0.1f becomes 0.1 and not 0.100000001.
double FloatAsShown(float f) {
    char buf[32];
    auto [end, ec] = engine::compat::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (ec == std::errc()) engine::compat::from_chars(buf, end, d);
    return d;
}

// Accepts outer spaces and a leading plus, which from_chars itself rejects, so " +2.5 " gives 2.5.
// The whole remainder must be consumed: "12px" and an empty text both raise FormatError.
double ParseNumber(const std::string& text) {
    double d = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    if (begin < end && *begin == '+') ++begin;
    auto [stop, ec] = engine::compat::from_chars(begin, end, d);
    if (ec != std::errc() || stop != end || begin == end) throw FormatError();
    return d;
}

// The number a value stands for; numbers directly, anything else through its text.
double NumberOfValue(const std::any& value) {
    if (const auto* v = std::any_cast<int32_t>(&value)) return *v;
    if (const auto* v = std::any_cast<int64_t>(&value)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<double>(&value)) return *v;
    if (const auto* v = std::any_cast<float>(&value)) return FloatAsShown(*v);
    if (const auto* v = std::any_cast<std::string>(&value)) return ParseNumber(*v);
    // A bool or an empty value ends here too and raises FormatError, since "True" and "" do not
    // parse; an object works if its text is a number.
    return ParseNumber(TextOfValue(value));
}

}  // namespace

std::string TextOfValue(const std::any& value) {
    if (!value.has_value()) return {};
    if (const auto* v = std::any_cast<std::string>(&value)) return *v;
    if (const auto* v = std::any_cast<bool>(&value)) return *v ? "True" : "False";
    if (const auto* v = std::any_cast<int32_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::any_cast<int64_t>(&value)) return std::to_string(*v);
    char buf[40];
    if (const auto* v = std::any_cast<double>(&value)) {
        auto [end, ec] = engine::compat::to_chars(buf, buf + sizeof buf, *v);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    if (const auto* v = std::any_cast<float>(&value)) {
        auto [end, ec] = engine::compat::to_chars(buf, buf + sizeof buf, *v);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    // A null reference leaves object null and falls through to the empty text, as does a value of
    // a type not tested here.
    const engine::Object* object = nullptr;
    if (const auto* v = std::any_cast<ObjectRef>(&value)) object = v->get();
    if (const auto* v = std::any_cast<ComponentRef>(&value)) object = v->get();
    if (object) {
        if (const auto* selector = dynamic_cast<const IDynamicTextStringSelector*>(object))
            return selector->GetTextApplicatorString();
        return object->name();
    }
    return {};
}

// Restarts from the shown value, so a target changed halfway causes no jump back. Update(0)
// applies the ease's value at time 0; without smoothing it returns at once, and the last line does
// the jump.
void DynamicText::Lerper::SetTargetValue(double value) {
    _start = Current;
    _target = value;
    _elapsedTime = 0;
    Update(0);
    if (!_smooth || _lerpSettings->smoothTime <= 0) Current = value;
}

bool DynamicText::Lerper::Update(float delta) {
    const float duration = Duration();
    // A finished animation reports no movement, so idle numbers cause no rebuilds; with a zero
    // duration this holds from the start.
    if (_elapsedTime >= duration) return false;
    _elapsedTime += delta;
    // With a linear ease, going from 0 to 10 over 2 seconds, a first delta of 0.5 gives t = 0.25
    // and a candidate of 2.5.
    const float t = duration > 0 ? std::clamp(_elapsedTime / duration, 0.0f, 1.0f) : 0.0f;
    const float e = std::clamp(_lerpSettings->smoothEase.Evaluate(t), 0.0f, 1.0f);
    const bool done = _elapsedTime >= duration;
    // The last step lands on the target itself, not on start + (target - start) rounded.
    const double candidate = done && e >= 1.0f ? _target : _start + (_target - _start) * e;
    // One unit of the last shown digit: 2 digits give about 0.01. Smaller moves are held back but
    // not lost, because each candidate is computed from _start and not from Current. The final
    // step skips this test, or the number could stop just short of its target.
    const float step = std::pow(0.1f, static_cast<float>(MaxDigitsAfterPoint));
    if (std::fabs(candidate - Current) > step || done) {
        Current = candidate;
        return true;
    }
    return false;
}

void DynamicText::Lerper::CompleteLerp() {
    Current = _target;
    // Marks the animation as finished; otherwise the next Update(float) would pull Current back
    // onto the curve.
    _elapsedTime = Duration();
}

DynamicText::DynamicText(const std::string& text,
                         const std::vector<TextBlockDefenition>& definitions,
                         const LerpSettings& settings,
                         std::shared_ptr<const NumbersFormatter> formatter)
    : _lerpSettings(settings), _formatter(std::move(formatter)) {
    std::vector<Occurrence> found;
    found.reserve(definitions.size());
    for (size_t i = 0; i < definitions.size(); ++i) {
        const std::string& w = definitions[i].wildcart;
        // Only the first occurrence becomes a block; later ones stay as static text.
        const size_t at = text.find(w);
        if (at == std::string::npos) throw std::runtime_error("Wildcart " + w + " not defined");
        found.push_back({at, w.size(), static_cast<int>(i)});
    }
    // Definitions may come in any order, but the cutting below walks the text from left to right.
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    // Each entry needs a part of the text of its own: the same wildcard twice, or one inside
    // another, would leave an entry without a place to show its value.
    for (size_t k = 1; k < found.size(); ++k) {
        const Occurrence& prev = found[k - 1];
        const Occurrence& next = found[k];
        // The equal-start test also catches a zero-length wildcart, which the length test alone
        // would let through.
        if (next.start < prev.start + prev.length || next.start == prev.start)
            throw std::runtime_error("Wildcart " + definitions[next.definition].wildcart +
                                     " overlaps wildcart " + definitions[prev.definition].wildcart);
    }
    _dynamicBlockToIndex.assign(definitions.size(), -1);
    _textBlocks.reserve(found.size() * 2 + 1);
    size_t cursor = 0;
    // For "Score {s} of {m}!" with {m} defined first and {s} second, the blocks are "Score ", {s},
    // " of ", {m}, "!" and _dynamicBlockToIndex is {3, 1}.
    for (const Occurrence& o : found) {
        if (o.start > cursor)
            _textBlocks.push_back(
                TextBlock{text.substr(cursor, o.start - cursor), false, false, {}});
        const TextBlockDefenition& d = definitions[o.definition];
        TextBlock block{{}, true, d.isNumber, {}};
        // The Lerper keeps a pointer to the settings, so it gets the member copy, which lives as
        // long as the blocks, and not the constructor's argument.
        if (d.isNumber)
            block.NumberLerper =
                std::make_unique<Lerper>(_lerpSettings, d.smooth, d.digitsAfterPoint);
        _dynamicBlockToIndex[o.definition] = static_cast<int>(_textBlocks.size());
        _textBlocks.push_back(std::move(block));
        cursor = o.start + o.length;
    }
    if (cursor < text.size())
        _textBlocks.push_back(TextBlock{text.substr(cursor), false, false, {}});
    _stringBuilder.reserve(text.size() + 32);
}

void DynamicText::SetBlockValue(int dynamicBlockIndex, const std::any& value, bool immediate) {
    if (dynamicBlockIndex < 0 || dynamicBlockIndex >= DynamicBlockCount())
        throw std::out_of_range("DynamicText: no dynamic block " +
                                std::to_string(dynamicBlockIndex));
    TextBlock& block = _textBlocks[static_cast<size_t>(_dynamicBlockToIndex[dynamicBlockIndex])];
    if (!block.IsDynamic) throw NotSupportedError();
    if (block.IsNumber) {
        Lerper& lerper = *block.NumberLerper;
        // The conversion runs first, so a FormatError leaves the previous target and animation as
        // they were.
        lerper.SetTargetValue(NumberOfValue(value));
        if (immediate) lerper.CompleteLerp();
    } else {
        block._value = TextOfValue(value);
    }
}

// On a count mismatch the leading entries that have a value take it before the error is thrown,
// and the text is not rebuilt.
void DynamicText::SetBlocksValues(const std::vector<std::any>& values) {
    const size_t n = std::min(values.size(), _dynamicBlockToIndex.size());
    for (size_t i = 0; i < n; ++i) SetBlockValue(static_cast<int>(i), values[i], false);
    if (values.size() != _dynamicBlockToIndex.size())
        throw std::runtime_error(
            "DynamicText initialized with " + std::to_string(_dynamicBlockToIndex.size()) +
            " dynamic blocks, but updated with " + std::to_string(values.size()));
    Update();
}

// Takes effect at the next rebuild; a null formatter selects FormatDefault.
void DynamicText::SetFormatter(std::shared_ptr<const NumbersFormatter> formatter) {
    _formatter = std::move(formatter);
}

void DynamicText::Update() {
    _stringBuilder.clear();
    for (const TextBlock& block : _textBlocks) {
        if (block.IsNumber) {
            const Lerper& l = *block.NumberLerper;
            _stringBuilder +=
                _formatter ? _formatter->Format(l.Current, l.MaxDigitsAfterPoint)
                           : NumbersFormatter::FormatDefault(l.Current, l.MaxDigitsAfterPoint);
        } else
            _stringBuilder += block._value;
    }
    // Copying lets _stringBuilder keep its capacity for the next rebuild. The output is stored
    // before Changed is raised, so listeners already read the new text.
    _output.assign(_stringBuilder);
    Changed.Invoke();
}

void DynamicText::Update(float delta) {
    bool changed = false;
    // Steps all numbers before rebuilding, so several moving at once still raise Changed a single
    // time.
    for (TextBlock& block : _textBlocks)
        if (block.IsNumber && block.NumberLerper->Update(delta)) changed = true;
    if (changed) Update();
}

}  // namespace brindle::mvvm

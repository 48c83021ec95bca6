/*
 * Data flows from bound members to the screen in three stages: Fraction scales the value, the
 * Lerper eases towards the result, and Redraw writes it to the bar. A change in a bound member
 * sets a new target, the per-frame Update advances the Lerper, and its Changed callback triggers
 * the drawing. The Lerper exists from OnCreate on, so the entry points check for it first.
 * Subscribe and Unsubscribe keep the list of listened members in step with binding, enabling and
 * destruction.
 */
#include "ui/progress_bar_applicator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "mvvm/mvvm_extensions.h"

namespace brindle::mvvm {
namespace {

// A bar without the element its mode writes is a scene error: say which, instead of crashing.
template <class T>
T* Required(const engine::Ref<T>& ref, const char* field) {
    if (T* t = ref.get()) return t;
    throw std::runtime_error(std::string("ProgressBarApplicator: ") + field + " is not set");
}

}  // namespace

void ProgressBarApplicator::Lerper::SetTargetValue(float value) {
    // Easing starts from the value now shown, so a new target in the middle of an animation causes
    // no jump back.
    _start = Current;
    _target = value;
    _elapsedTime = 0;
    // With a positive smoothTime this redraws the start of the animation. With zero, Update
    // returns at once because 0 >= 0, and the branch below sets the value itself.
    Update(0);
    if (_lerpSettings.smoothTime <= 0) {
        Current = value;
        Changed.Invoke();
    }
}

void ProgressBarApplicator::Lerper::SetValueImmediate(float value) {
    SetTargetValue(value);
    Current = value;
    // Marks the animation as finished. Otherwise the next Update would ease again from the old
    // start value and pull the bar back.
    _elapsedTime = _lerpSettings.smoothTime;
    Changed.Invoke();
}

void ProgressBarApplicator::Lerper::Update(float delta) {
    const float duration = _lerpSettings.smoothTime;
    // A finished animation raises no Changed, so an idle bar is not redrawn each frame.
    if (_elapsedTime >= duration) return;
    _elapsedTime += delta;
    const float t = duration > 0 ? std::clamp(_elapsedTime / duration, 0.0f, 1.0f) : 0.0f;
    // Clamped so that a curve which overshoots cannot carry the bar past its target. From 0.2 to
    // 0.8, an eased 0.5 gives 0.2 + 0.6 * 0.5 = 0.5.
    const float e = std::clamp(_lerpSettings.smoothEase.Evaluate(t), 0.0f, 1.0f);
    Current = _start + (_target - _start) * e;
    Changed.Invoke();
}

engine::Gradient ProgressBarApplicator::DefaultGradient() {
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    return engine::Gradient({{red, 0.0f}, {green, 0.2f}, {green, 1.0f}}, {{1, 0}, {1, 1}});
}

float ProgressBarApplicator::Fraction(float min, float max, float value) {
    if (std::isnan(value)) value = 0;
    if (min == max) return 0;
    // For bounds 10 and 30, a value of 25 gives 15 / 20 = 0.75. Reversed bounds work too: from 30
    // to 10, the same value gives -5 / -20 = 0.25.
    const float f = (value - min) / (max - min);
    // Infinite inputs can still produce a NaN here, for example infinity divided by infinity.
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

void ProgressBarApplicator::SetProgress(float progress, bool immediate) {
    if (!_lerper) return;
    // NaN is tested first because its comparisons are all false, so std::clamp would pass it
    // through.
    progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    if (immediate)
        _lerper->SetValueImmediate(progress);
    else
        _lerper->SetTargetValue(progress);
}

DataModel::MemberReferences ProgressBarApplicator::GetUsedMembers() {
    DataModel::MemberReferences out;
    if (_value.HasReference()) out.push_back(MVVMExtensions::GetReference(_value));
    // A bound holding a constant has no member to report. Pointers let the loop visit the two
    // fields without copying them.
    for (ValueProvider<float>* bound : {&_minValue, &_maxValue})
        if (bound->InPropertyMode() && bound->_property.HasReference())
            out.push_back(MVVMExtensions::GetReference(*bound));
    return out;
}

void ProgressBarApplicator::AfterModelBinded() {
    Subscribe();
    RecomputeTarget();
}

void ProgressBarApplicator::OnCreate() {
    // The Lerper takes its own copy of the settings, so later edits to smoothTime or the ease
    // curve do not reach it.
    _lerper = std::make_unique<Lerper>(_lerpSettings);
    _lerper->Changed.Add(this, &ProgressBarApplicator::Redraw);
}

void ProgressBarApplicator::OnEnable() {
    RefreshBinder();
    Subscribe();
    if (!_value.HasReference() || !_lerper) return;
    // Immediate, so a bar that has just been enabled shows its value without animating; later
    // changes go through RecomputeTarget and ease.
    _lerper->SetValueImmediate(Fraction(_minValue.Value(), _maxValue.Value(), _value.Value()));
}

void ProgressBarApplicator::OnDisable() {
    RefreshBinder();
    Unsubscribe();
}

ProgressBarApplicator::~ProgressBarApplicator() {
    Unsubscribe();
}

void ProgressBarApplicator::Update() {
    if (_lerper) _lerper->Update(SmoothingDelta(_lerpSettings));
}

void ProgressBarApplicator::Subscribe() {
    // Binding and enabling both lead here, so old listeners are dropped first; otherwise one
    // change would call the handler several times.
    Unsubscribe();
    DataModelProperty<>* members[3] = {
        _value.Member(),
        _minValue.InPropertyMode() ? _minValue._property.Member() : nullptr,
        _maxValue.InPropertyMode() ? _maxValue._property.Member() : nullptr,
    };
    for (int i = 0; i < 3; ++i) {
        if (!members[i]) continue;
        members[i]->VoidValueChanged().Add(this, &ProgressBarApplicator::OnBoundValueChanged);
        subscribed_[i] = engine::Ref<DataModelProperty<>>(members[i]);
    }
}

void ProgressBarApplicator::Unsubscribe() {
    for (auto& member : subscribed_) {
        if (DataModelProperty<>* m = member.get())
            m->VoidValueChanged().Remove(this, &ProgressBarApplicator::OnBoundValueChanged);
        member = {};
    }
}

void ProgressBarApplicator::RecomputeTarget() {
    if (!_value.HasReference() || !_lerper) return;
    _lerper->SetTargetValue(Fraction(_minValue.Value(), _maxValue.Value(), _value.Value()));
}

void ProgressBarApplicator::Redraw() {
    const float current = _lerper->Current;
    switch (_mode) {
        case Mode::ImageFill:
            Required(_image, "_image")->set_fillAmount(current);
            break;
        case Mode::Slider: {
            engine::Slider* slider = Required(_slider, "_slider");
            // The fraction is on a 0..1 scale, so the slider's range is set to match before its
            // value is written.
            slider->set_minValue(0);
            slider->set_maxValue(1);
            slider->set_value(current);
            break;
        }
        default:
            // Reached when _mode holds a number that is not one of the two modes.
            throw std::out_of_range("ProgressBarApplicator: mode out of range");
    }
    if (_lerpColor)
        Required(_targetGraphic, "_targetGraphic")->set_color(_gradient.Evaluate(current));
}

}  // namespace brindle::mvvm

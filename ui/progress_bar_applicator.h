#pragma once
// Shows a number property as the fill of a bar: the value placed between a minimum and a maximum
// becomes a fraction 0..1, animated towards with the applicator's smoothing settings and written to
// a canvas slider or an image's fill amount, optionally tinting a graphic along a gradient.
#include "engine/core/callback_list.h"
#include "engine/core/curve.h"
#include "mvvm/data_model_applicator.h"
#include "mvvm/member_references.h"
#include "mvvm/value_provider.h"

namespace engine {
class Graphic;
class Image;
class Slider;
}  // namespace engine

namespace brindle::mvvm {

class ProgressBarApplicator : public DataModelApplicator {
  public:
    enum class Mode : int { Slider = 0, ImageFill = 1 };

    // The fraction shown, easing from where it was towards a new target over `smoothTime`.
    class Lerper {
      public:
        explicit Lerper(LerpSettings settings) : _lerpSettings(std::move(settings)) {}
        float TargetValue() const { return _target; }
        void SetTargetValue(float value);
        void SetValueImmediate(float value);
        void Update(float delta);

        engine::CallbackList<void()> Changed;
        float Current = 0;

      private:
        float _start = 0;
        float _target = 0;
        float _elapsedTime = 0;
        LerpSettings _lerpSettings;
    };

    Mode _mode = Mode::Slider;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Image> _image;
    Property<float> _value;
    ValueProvider<float> _minValue{0.0f};
    ValueProvider<float> _maxValue{1.0f};
    bool _lerpColor = false;
    engine::Ref<engine::Graphic> _targetGraphic;
    engine::Gradient _gradient = DefaultGradient();
    LerpSettings _lerpSettings;

    // Red when empty, green from a fifth on.
    static engine::Gradient DefaultGradient();
    // The fraction (min, max, value) gives: clamped to 0..1, 0 for equal bounds; a value that is
    // not a number counts as 0.
    static float Fraction(float min, float max, float value);

    float Progress() const { return _lerper ? _lerper->Current : 0.0f; }
    // Shows a fraction directly (clamped to 0..1), at once or animated.
    void SetProgress(float progress, bool immediate);

    void BeforeModelBinded() override { Unsubscribe(); }
    DataModel::MemberReferences GetUsedMembers() override;
    void AfterModelBinded() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ProgressBarApplicator() override;

  private:
    void Subscribe();
    void Unsubscribe();
    void OnBoundValueChanged() { RecomputeTarget(); }
    void RecomputeTarget();
    void Redraw();

    std::unique_ptr<Lerper> _lerper;
    // The members listened to, so unsubscribing reaches exactly those even after a rebind.
    engine::Ref<DataModelProperty<>> subscribed_[3];
};

}  // namespace brindle::mvvm

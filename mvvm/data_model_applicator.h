#pragma once
// The base of the components that show model values in the interface (text labels, bars): it
// finds the binder above it, so its member references are re-pointed to the runtime model, and it
// carries the smoothing settings its subclasses animate with. Applicators run before binders.
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "mvvm/data_model_bindable.h"

namespace brindle::mvvm {

class DataModelApplicator : public engine::Component, public IDataModelBindable {
  public:
    // Before the binders (-100), so a binder's first frame finds its applicators ready.
    static constexpr int kExecutionOrder = -200;

    struct LerpSettings {
        // "Time at which number properties are animated"
        float smoothTime = 0.5f;
        // "Smoothing ease"
        engine::AnimationCurve smoothEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
        // "Is smoothing happens independant of timescale? In real, not the game time"
        bool ignoreTimescale = true;
    };

    ~DataModelApplicator() override;

    DataModelBinder* Binder() const override;
    void SetBinder(DataModelBinder* binder) override;
    bool UseReflectionsBinding() const override { return false; }
    bool HasBinder() const { return Binder() != nullptr; }
    // None without a binder, otherwise the model the binder currently gives its subtree.
    DataModel* CurrentDataModel() const;

    void OnEnable() override { RefreshBinder(); }
    void OnDisable() override { RefreshBinder(); }

  protected:
    // The nearest binder on this object or above refreshes its bindables (this one among them);
    // with none, the applicator has no binder. Called when the applicator is enabled and
    // disabled; while it is enabled, a move of its object or of one of its parents calls it too.
    void RefreshBinder();
    // The frame step the settings ask for: real time when they ignore the time scale.
    static float SmoothingDelta(const LerpSettings& settings);

  private:
    void ListenForMoves(bool on);
    void OnParentChanged(engine::SceneObject* moved);

    engine::Ref<engine::Component> binder_;
    engine::Ref<engine::SceneObject> listenedObject_;
};

}  // namespace brindle::mvvm

/*
 * Declares a pooled tween module that brings a colour or an alpha to one of five kinds of target.
 * Code fills an instance through the Get overloads, while authored data fills the public fields,
 * which the type registration reaches by member pointer. _targetType decides which target
 * reference matters, and _useGradient with _overrideColor picks one of four value sources. The
 * validators derive from that same state and are registered by name as display conditions, so a
 * renamed validator must be renamed there too.
 */
#pragma once
// Colours a canvas group (alpha only), a canvas graphic, a material, a renderer's own material, or
// one slot of a renderer through a property block.
#include <optional>
#include <string>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tweening/aggregators.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class ColorModule final : public TweenModule<ColorModule> {
  public:
    static constexpr const char* COLOR_PROP = "_Color";
    // The registration repeats these names and numbers by hand, so a new or renumbered entry has
    // to be changed in both places.
    enum class TargetType : int32_t {
        CanvasGroup = 0,
        Graphic = 1,
        Material = 2,
        Renderer = 3,
        PropertyBlock = 4
    };

    // The full form, with a parameter for each kind of target; targetType says which of the target
    // pointers counts.
    static ColorModule* Get(const engine::Color& color, const engine::Gradient* gradient,
                            TargetType targetType, bool modifyOnlyAlpha,
                            engine::CanvasGroup* canvasGroupTarget, engine::Graphic* graphicTarget,
                            engine::Material* materialTarget, engine::Renderer* rendererTarget,
                            int materialIndex, std::string propertyPath);
    // Takes a bare alpha rather than a colour aggregator, and so needs no modifyOnlyAlpha switch.
    static ColorModule* Get(engine::CanvasGroup* target, float alpha);
    static ColorModule* Get(engine::Graphic* target, const ColorAggregator& color,
                            bool modifyOnlyAlpha = false);
    static ColorModule* Get(engine::Material* target, const ColorAggregator& color,
                            bool modifyOnlyAlpha = false);
    static ColorModule* Get(engine::Renderer* target, const ColorAggregator& color,
                            bool modifyOnlyAlpha = false);
    // Property block form: the path and slot index set it apart from the plain renderer overload
    // above.
    static ColorModule* Get(engine::Renderer* target, const ColorAggregator& color,
                            std::string colorProprtyPath, int materialIndex,
                            bool modifyOnlyAlpha = false);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float p) override;
    void Dispose() override;
    void CopyValuesTo(ColorModule& to) const override;

    // Display conditions.
    bool color_validator() const { return !_useGradient && !_overrideColor; }
    // The two flags give four combinations, and exactly one of these four conditions holds for
    // each. With _useGradient true and _overrideColor false, only this one is true.
    bool gradient_validator() const { return _useGradient && !_overrideColor; }
    bool color_override_validator() const { return _overrideColor && !_useGradient; }
    bool gradient_override_validator() const { return _overrideColor && _useGradient; }
    bool canvas_group_validator() const { return _targetType == TargetType::CanvasGroup; }
    bool graphic_validator() const { return _targetType == TargetType::Graphic; }
    bool material_validator() const { return _targetType == TargetType::Material; }
    bool renderer_validator() const {
        // Both kinds reach their target through _rendererTarget, so the field has to show for
        // either.
        return _targetType == TargetType::Renderer || _targetType == TargetType::PropertyBlock;
    }
    bool material_index_validator() const { return _targetType == TargetType::PropertyBlock; }
    bool property_block_validator() const { return _targetType == TargetType::PropertyBlock; }

    TargetType _targetType = TargetType::CanvasGroup;
    bool _modifyOnlyAlpha = false;
    engine::Ref<engine::Material> _materialTarget;
    bool _useGradient = false;
    // Switches from the values held in _color and _gradient to _colorOverride and
    // _gradientOverride, which are bound to the blackboard.
    bool _overrideColor = false;
    engine::Color _color = engine::Color::White();
    engine::Gradient _gradient;
    engine::Ref<engine::CanvasGroup> _canvasGroupTarget;
    engine::Ref<engine::Graphic> _graphicTarget;
    engine::Ref<engine::Renderer> _rendererTarget;
    int _materialIndex = 0;
    std::string _colorPropertyPath;
    engine::Color _colorOverride = engine::Color::White();
    engine::Gradient _gradientOverride;

    const engine::Color& from() const { return _from; }
    // Null until the block has been made. The pointer leads into the optional's own storage, so do
    // not hold it past a release of the module.
    const engine::MaterialPropertyBlock* propertyBlock() const {
        return _materialPropertyBlock ? &*_materialPropertyBlock : nullptr;
    }

  protected:
    void Activate() override;

  private:
    engine::Color ColorAt(float p) const;
    engine::Material* OwnMaterial() const;

    engine::Color _from;
    engine::Color _to;
    // Made on first use and kept across reuses of the pooled instance (cleared on release).
    std::optional<engine::MaterialPropertyBlock> _materialPropertyBlock;
    int _colorPorpertyId = 0;
};

}  // namespace brindle::tweening

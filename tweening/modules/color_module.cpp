/*
 * Animates a colour, or just its alpha, on one of five kinds of target. The Get overloads fill an
 * instance and choose the kind; Activate reads the starting colour from that target and settles
 * the end colour; OnUpdate computes the colour for the current progress and writes it back.
 * Activate and OnUpdate both switch on the target type, so a new kind needs a case in each.
 * Activate must run first, as it also prepares the property block and property id that OnUpdate
 * uses.
 */
#include "tweening/modules/color_module.h"

#include <stdexcept>
#include <string>

#include "tweening/modules/module_util.h"

namespace brindle::tweening {

// The other overloads all end here. Instances are reused, so each setting that could carry over
// from an earlier use is assigned again, including the targets that stay null.
ColorModule* ColorModule::Get(const engine::Color& color, const engine::Gradient* gradient,
                              TargetType targetType, bool modifyOnlyAlpha,
                              engine::CanvasGroup* canvasGroupTarget,
                              engine::Graphic* graphicTarget, engine::Material* materialTarget,
                              engine::Renderer* rendererTarget, int materialIndex,
                              std::string propertyPath) {
    ColorModule* m = GetInstance();
    m->_color = color;
    m->_useGradient = gradient != nullptr;
    // With no gradient the previous one stays in place, but ColorAt ignores it while _useGradient
    // is false.
    if (gradient) m->_gradient = *gradient;
    // Without this reset, a reused instance could replace the new colour with an old override in
    // Activate.
    m->_overrideColor = false;
    m->_targetType = targetType;
    m->_modifyOnlyAlpha = modifyOnlyAlpha;
    m->_canvasGroupTarget = canvasGroupTarget;
    m->_graphicTarget = graphicTarget;
    m->_materialTarget = materialTarget;
    m->_rendererTarget = rendererTarget;
    m->_materialIndex = materialIndex;
    m->_colorPropertyPath = std::move(propertyPath);
    return m;
}

// Only alpha matters for a canvas group, so the zero red, green and blue are placeholders.
ColorModule* ColorModule::Get(engine::CanvasGroup* target, float alpha) {
    return Get(engine::Color(0, 0, 0, alpha), nullptr, TargetType::CanvasGroup, true, target,
               nullptr, nullptr, nullptr, 0, "");
}
ColorModule* ColorModule::Get(engine::Graphic* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Graphic, onlyAlpha, nullptr, target,
               nullptr, nullptr, 0, "");
}
ColorModule* ColorModule::Get(engine::Material* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Material, onlyAlpha, nullptr,
               nullptr, target, nullptr, 0, "");
}
// The index 0 passed here has no effect, since the Renderer kind goes through OwnMaterial; only
// the PropertyBlock kind reads it.
ColorModule* ColorModule::Get(engine::Renderer* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Renderer, onlyAlpha, nullptr,
               nullptr, nullptr, target, 0, "");
}
ColorModule* ColorModule::Get(engine::Renderer* target, const ColorAggregator& c, std::string path,
                              int materialIndex, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::PropertyBlock, onlyAlpha, nullptr,
               nullptr, nullptr, target, materialIndex, std::move(path));
}

void ColorModule::Activate() {
    switch (_targetType) {
        case TargetType::CanvasGroup:
            // A canvas group has no colour to animate, so the flag is forced on even if the fields
            // were authored otherwise.
            _modifyOnlyAlpha = true;
            _from = engine::Color(
                0, 0, 0,
                RequireTarget(_canvasGroupTarget.get(), "ColorModule", "canvas group")->alpha());
            break;
        case TargetType::Graphic:
            _from = RequireTarget(_graphicTarget.get(), "ColorModule", "graphic")->color();
            break;
        case TargetType::Material:
            _from = RequireTarget(_materialTarget.get(), "ColorModule", "material")->color();
            break;
        case TargetType::Renderer:
            _from = OwnMaterial()->color();
            break;
        case TargetType::PropertyBlock: {
            engine::Renderer* r = RequireTarget(_rendererTarget.get(), "ColorModule", "renderer");
            // Checked before the index is used to read the block or the shared material; a
            // renderer with 2 materials accepts 0 and 1.
            if (_materialIndex < 0 || _materialIndex >= r->materialCount())
                throw std::out_of_range("ColorModule: material index " +
                                        std::to_string(_materialIndex) +
                                        " is outside the renderer's " +
                                        std::to_string(r->materialCount()) + " materials");
            // The block is created on first need and kept for later activations of this instance.
            if (!_materialPropertyBlock) _materialPropertyBlock.emplace();
            // An empty path falls back to the default colour property, and the choice is stored,
            // so copies made afterwards carry it.
            if (_colorPropertyPath.empty()) _colorPropertyPath = COLOR_PROP;
            _colorPorpertyId = engine::Shader::PropertyToID(_colorPropertyPath);
            // A block already on the renderer supplies the start colour; otherwise the shared
            // material does. OnUpdate writes back the same block that is loaded here.
            if (r->HasPropertyBlock()) {
                r->GetPropertyBlock(*_materialPropertyBlock, _materialIndex);
                _from = _materialPropertyBlock->GetColor(_colorPorpertyId);
            } else {
                _from = RequireTarget(r->GetSharedMaterial(_materialIndex), "ColorModule",
                                      "shared material")
                            ->GetColor(_colorPorpertyId);
            }
            break;
        }
    }
    // The override replaces _color itself, not just the end value. A gradient override is instead
    // picked in ColorAt.
    if (_overrideColor) _color = _colorOverride;
    _to = _color;
}

engine::Material* ColorModule::OwnMaterial() const {
    return RequireTarget(
        RequireTarget(_rendererTarget.get(), "ColorModule", "renderer")->material(), "ColorModule",
        "material");
}

// A gradient ignores the captured start colour, so the target takes the gradient's own colour from
// the first update. The plain blend does not clamp p: from 0.2 to 0.8, p = 1.1 gives 0.86.
engine::Color ColorModule::ColorAt(float p) const {
    if (_useGradient) return (_overrideColor ? _gradientOverride : _gradient).Evaluate(p);
    return _from + (_to - _from) * p;
}

void ColorModule::OnUpdate(float p) {
    const engine::Color c = ColorAt(p);
    // Red, green and blue come from the colour captured at activation, so changes made to them
    // during the tween are overwritten. Fading (1, 0, 0, 1) to alpha 0 writes (1, 0, 0, 0.75) at p
    // = 0.25.
    const engine::Color out = _modifyOnlyAlpha ? engine::Color(_from.r, _from.g, _from.b, c.a) : c;
    switch (_targetType) {
        case TargetType::CanvasGroup:
            RequireTarget(_canvasGroupTarget.get(), "ColorModule", "canvas group")
                ->set_alpha(out.a);
            break;
        case TargetType::Graphic:
            RequireTarget(_graphicTarget.get(), "ColorModule", "graphic")->set_color(out);
            break;
        case TargetType::Material:
            RequireTarget(_materialTarget.get(), "ColorModule", "material")->set_color(out);
            break;
        case TargetType::Renderer:
            OwnMaterial()->set_color(out);
            break;
        case TargetType::PropertyBlock: {
            engine::Renderer* r = RequireTarget(_rendererTarget.get(), "ColorModule", "renderer");
            // Dereferenced without a check: the block exists only once Activate has run for this
            // target kind.
            _materialPropertyBlock->SetColor(_colorPorpertyId, out);
            r->SetPropertyBlock(*_materialPropertyBlock, _materialIndex);
            break;
        }
    }
}

void ColorModule::Dispose() {
    // Cleared first: a release beyond the pool's idle limit deletes the instance.
    if (_materialPropertyBlock) _materialPropertyBlock->Clear();
    TweenModule<ColorModule>::Dispose();
}

// The start and end colours, the property id and the block are left out, because Activate derives
// them again for the copy. A new authored field has to be added here, or copies lose it.
void ColorModule::CopyValuesTo(ColorModule& to) const {
    to._color = _color;
    to._targetType = _targetType;
    to._modifyOnlyAlpha = _modifyOnlyAlpha;
    to._useGradient = _useGradient;
    to._gradient = _gradient;
    to._overrideColor = _overrideColor;
    to._canvasGroupTarget = _canvasGroupTarget;
    to._graphicTarget = _graphicTarget;
    to._materialTarget = _materialTarget;
    to._rendererTarget = _rendererTarget;
    to._materialIndex = _materialIndex;
    to._colorPropertyPath = _colorPropertyPath;
    to._colorOverride = _colorOverride;
    to._gradientOverride = _gradientOverride;
}

}  // namespace brindle::tweening

#include "tweening/modules/color_module.h"

#include "tweening/modules/module_util.h"

namespace brindle::tweening {

ColorModule* ColorModule::Get(const engine::Color& color, const engine::Gradient* gradient,
                              TargetType targetType, bool modifyOnlyAlpha,
                              ICanvasGroupTarget* canvasGroupTarget, IGraphicTarget* graphicTarget,
                              IMaterialTarget* materialTarget, IRendererTarget* rendererTarget,
                              int materialIndex, std::string propertyPath) {
    ColorModule* m = GetInstance();
    m->_color = color;
    m->_useGradient = gradient != nullptr;
    if (gradient) m->_gradient = *gradient;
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

ColorModule* ColorModule::Get(ICanvasGroupTarget* target, float alpha) {
    return Get(engine::Color(0, 0, 0, alpha), nullptr, TargetType::CanvasGroup, true, target,
               nullptr, nullptr, nullptr, 0, "");
}
ColorModule* ColorModule::Get(IGraphicTarget* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Graphic, onlyAlpha, nullptr, target,
               nullptr, nullptr, 0, "");
}
ColorModule* ColorModule::Get(IMaterialTarget* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Material, onlyAlpha, nullptr,
               nullptr, target, nullptr, 0, "");
}
ColorModule* ColorModule::Get(IRendererTarget* target, const ColorAggregator& c, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::Renderer, onlyAlpha, nullptr,
               nullptr, nullptr, target, 0, "");
}
ColorModule* ColorModule::Get(IRendererTarget* target, const ColorAggregator& c, std::string path,
                              int materialIndex, bool onlyAlpha) {
    return Get(c._color, c.GetGradientIfPossible(), TargetType::PropertyBlock, onlyAlpha, nullptr,
               nullptr, nullptr, target, materialIndex, std::move(path));
}

void ColorModule::Activate() {
    switch (_targetType) {
        case TargetType::CanvasGroup:
            _modifyOnlyAlpha = true;
            _from = engine::Color(
                0, 0, 0, RequireTarget(_canvasGroupTarget, "ColorModule", "canvas group")->alpha());
            break;
        case TargetType::Graphic:
            _from = RequireTarget(_graphicTarget, "ColorModule", "graphic")->color();
            break;
        case TargetType::Material:
            _from = RequireTarget(_materialTarget, "ColorModule", "material")->color();
            break;
        case TargetType::Renderer:
            _from =
                RequireTarget(RequireTarget(_rendererTarget, "ColorModule", "renderer")->material(),
                              "ColorModule", "material")
                    ->color();
            break;
        case TargetType::PropertyBlock: {
            IRendererTarget* r = RequireTarget(_rendererTarget, "ColorModule", "renderer");
            if (!_materialPropertyBlock)
                _materialPropertyBlock = std::shared_ptr<IPropertyBlock>(r->CreatePropertyBlock());
            if (_colorPropertyPath.empty()) _colorPropertyPath = COLOR_PROP;
            _colorPorpertyId = r->PropertyToID(_colorPropertyPath);
            if (r->HasPropertyBlock()) {
                r->GetPropertyBlock(*_materialPropertyBlock, _materialIndex);
                _from = _materialPropertyBlock->GetColor(_colorPorpertyId);
            } else {
                _from = r->sharedMaterial(_materialIndex)->GetColor(_colorPorpertyId);
            }
            break;
        }
    }
    if (_overrideColor) _color = _colorOverride;
    _to = _color;
}

engine::Color ColorModule::ColorAt(float p) const {
    if (_useGradient) return (_overrideColor ? _gradientOverride : _gradient).Evaluate(p);
    return _from + (_to - _from) * p;
}

void ColorModule::OnUpdate(float p) {
    const engine::Color c = ColorAt(p);
    const engine::Color out = _modifyOnlyAlpha ? engine::Color(_from.r, _from.g, _from.b, c.a) : c;
    switch (_targetType) {
        case TargetType::CanvasGroup:
            RequireTarget(_canvasGroupTarget, "ColorModule", "canvas group")->set_alpha(out.a);
            break;
        case TargetType::Graphic:
            RequireTarget(_graphicTarget, "ColorModule", "graphic")->set_color(out);
            break;
        case TargetType::Material:
            RequireTarget(_materialTarget, "ColorModule", "material")->set_color(out);
            break;
        case TargetType::Renderer:
            RequireTarget(RequireTarget(_rendererTarget, "ColorModule", "renderer")->material(),
                          "ColorModule", "material")
                ->set_color(out);
            break;
        case TargetType::PropertyBlock: {
            IRendererTarget* r = RequireTarget(_rendererTarget, "ColorModule", "renderer");
            _materialPropertyBlock->SetColor(_colorPorpertyId, out);
            r->SetPropertyBlock(*_materialPropertyBlock, _materialIndex);
            break;
        }
    }
}

void ColorModule::Dispose() {
    std::shared_ptr<IPropertyBlock> block = _materialPropertyBlock;
    TweenModule<ColorModule>::Dispose();
    if (block) block->Clear();
}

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

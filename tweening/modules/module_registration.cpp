/*
 * Describes the tweening enums, aggregators, modules and timeline types to the engine's type
 * registry, so that their fields can be reached by name. RegisterModuleTypes is the single entry
 * point; the small helpers above it build full type names and the attributes that bind a field to
 * the blackboard or hide it. Conditions are passed as strings and refer to validator properties
 * registered on the same type, so the compiler cannot catch a mismatch between the two. State that
 * modules work out while running is left unregistered.
 */
#include <string>

#include "engine/core/type_registry.h"
#include "tweening/aggregators.h"
#include "tweening/blackboard.h"
#include "tweening/module_attributes.h"
#include "tweening/modules/blend_shape_module.h"
#include "tweening/modules/color_module.h"
#include "tweening/modules/path_module.h"
#include "tweening/modules/position_module.h"
#include "tweening/modules/rotation_module.h"
#include "tweening/modules/scale_module.h"
#include "tweening/modules/timeline_module.h"
#include "tweening/tweening_module.h"
#include "tweening/tweening_registration.h"

namespace brindle::tweening {

namespace {

// Name("Axis") gives "brindle.Tweening.Runtime.Axis". Nested types are passed with a plus sign
// between outer and inner name, as in "ColorModule+TargetType". A change to the prefix renames
// every type registered through it.
std::string Name(const char* n) {
    return std::string("brindle.Tweening.Runtime.") + n;
}

// Bound to the blackboard field `fieldPath`, shown while `displayIf` holds (always when empty).
engine::Attributes Bind(const char* fieldPath, const char* displayIf = "") {
    return {engine::Attribute(Blackboard::kBindAttribute,
                              {{"FieldPath", fieldPath}, {"DisplayIf", displayIf}})};
}

// Shown while the condition property is true (or, inverted, false).
engine::Attributes ShownIf(const char* condition, bool inverse = false) {
    // The inverted form serves fields that suit all cases but one: _modifyOnlyAlpha uses it with
    // canvas_group_validator, and so shows for the four other colour targets.
    return {engine::Attribute(TweenModulePropertyAttribute::kName,
                              {{"ConditionName", condition}, {"InverseCondition", inverse}})};
}

}  // namespace

void RegisterModuleTypes(engine::TypeRegistry& reg) {
    const char* lib = kTweeningAssembly;
    // The values are single bits, because KeepAxes tests 1, 2 and 4 separately. A combined value
    // of 5 therefore holds x and z and lets y move.
    reg.Enum<Axis>(Name("Axis"), lib, {{"None", 0}, {"X", 1}, {"Y", 2}, {"Z", 4}});
    // Shared by the position and rotation modules, whose validators compare against it to show
    // either the transform or the rigid body field.
    reg.Enum<TranslationTarget>(Name("TranslationTarget"), lib,
                                {{"Transform", 0}, {"Rigidbody", 1}});
    reg.Enum<Space>(Name("Space"), lib, {{"World", 0}, {"Self", 1}});
    reg.Enum<ColorModule::TargetType>(Name("ColorModule+TargetType"), lib,
                                      {{"CanvasGroup", 0},
                                       {"Graphic", 1},
                                       {"Material", 2},
                                       {"Renderer", 3},
                                       {"PropertyBlock", 4}});
    reg.Enum<ColorAggregator::ColorMode>(Name("ColorAggregator+ColorMode"), lib,
                                         {{"Color", 0}, {"Gradient", 1}});

    // Position and rotation aggregators have no entry here: those modules build theirs from plain
    // registered fields when they are activated.
    reg.Register<ScaleAggregator>(Name("ScaleAggregator"), lib)
        .Field("_value", &ScaleAggregator::_value);
    reg.Register<ColorAggregator>(Name("ColorAggregator"), lib)
        .Field("_color", &ColorAggregator::_color)
        .Field("_gradient", &ColorAggregator::_gradient)
        .Field("_colorMode", &ColorAggregator::_colorMode);

    // The base type named by each module registration below.
    reg.Register<ITweenModule>(Name("ITweenModule"), lib);

    using P = PositionModule;
    // The spelling "transfrom_validator" must stay the same in the conditions and in the property
    // name, while the blackboard path is spelt "transformTarget"; correcting one of them alone
    // would break the match. _axisConstraints is hidden for rigid bodies because OnUpdate applies
    // it only to transforms. _positionAggregatorDefined is not registered, so a module filled from
    // data starts with it false and takes its end value from _vector or _positionSource.
    reg.Register<P, ITweenModule>(Name("PositionModule"), lib)
        .Field("_relativeValues", &P::_relativeValues)
        .Field("_targetType", &P::_targetType)
        .Field("_axisConstraints", &P::_axisConstraints, ShownIf("transfrom_validator"))
        .Field("_spaceMode", &P::_spaceMode)
        .Field("_vector", &P::_vector)
        .Field("_useSlerp", &P::_useSlerp)
        .Field("_positionSource", &P::_positionSource, Bind("positionSource"))
        .Field("_transfromTarget", &P::_transfromTarget,
               Bind("transformTarget", "transfrom_validator"))
        .Field("_rigidbodyTarget", &P::_rigidbodyTarget,
               Bind("rigidbodyTarget", "rigidbody_validator"))
        .Property("transfrom_validator", &P::transfrom_validator)
        .Property("rigidbody_validator", &P::rigidbody_validator);

    using R = RotationModule;
    // Follows the position module but has no axis constraints. _rotationSource is bound without a
    // condition, so it shows for both target types; when it is set, it takes the place of
    // _eulerAngles.
    reg.Register<R, ITweenModule>(Name("RotationModule"), lib)
        .Field("_relativeValues", &R::_relativeValues)
        .Field("_targetType", &R::_targetType)
        .Field("_spaceMode", &R::_spaceMode)
        .Field("_eulerAngles", &R::_eulerAngles)
        .Field("_useSlerp", &R::_useSlerp)
        .Field("_rotationSource", &R::_rotationSource, Bind("rotationSource"))
        .Field("_transfromTarget", &R::_transfromTarget,
               Bind("transformTarget", "transfrom_validator"))
        .Field("_rigidbodyTarget", &R::_rigidbodyTarget,
               Bind("rigidbodyTarget", "rigidbody_validator"))
        .Property("transfrom_validator", &R::transfrom_validator)
        .Property("rigidbody_validator", &R::rigidbody_validator);

    using S = ScaleModule;
    // The target is bound to the same "transformTarget" path as in the position and rotation
    // modules, so one blackboard entry can serve all three. There is no target type to choose,
    // hence no conditions.
    reg.Register<S, ITweenModule>(Name("ScaleModule"), lib)
        .Field("_relativeValues", &S::_relativeValues)
        .Field("_axisConstraints", &S::_axisConstraints)
        .Field("_scale", &S::_scale)
        .Field("_target", &S::_target, Bind("transformTarget"));

    using C = ColorModule;
    // Conditions narrow the fields to those the current choice needs. With PropertyBlock as target
    // type, _rendererTarget, _materialIndex and _colorPropertyPath show, and the other targets are
    // hidden. With _useGradient and _overrideColor both true, _gradientOverride is the one value
    // field left, bound to "gradient". _materialTarget has a display condition but no blackboard
    // binding, unlike the other targets.
    reg.Register<C, ITweenModule>(Name("ColorModule"), lib)
        .Field("_targetType", &C::_targetType)
        .Field("_modifyOnlyAlpha", &C::_modifyOnlyAlpha, ShownIf("canvas_group_validator", true))
        .Field("_materialTarget", &C::_materialTarget, ShownIf("material_validator"))
        .Field("_useGradient", &C::_useGradient)
        .Field("_overrideColor", &C::_overrideColor)
        .Field("_color", &C::_color, ShownIf("color_validator"))
        .Field("_gradient", &C::_gradient, ShownIf("gradient_validator"))
        .Field("_canvasGroupTarget", &C::_canvasGroupTarget,
               Bind("canvasGroupTarget", "canvas_group_validator"))
        .Field("_graphicTarget", &C::_graphicTarget, Bind("graphicTarget", "graphic_validator"))
        .Field("_rendererTarget", &C::_rendererTarget, Bind("rendererTarget", "renderer_validator"))
        .Field("_materialIndex", &C::_materialIndex,
               Bind("materialIndex", "material_index_validator"))
        .Field("_colorPropertyPath", &C::_colorPropertyPath,
               Bind("propertyPath", "property_block_validator"))
        .Field("_colorOverride", &C::_colorOverride, Bind("color", "color_override_validator"))
        .Field("_gradientOverride", &C::_gradientOverride,
               Bind("gradient", "gradient_override_validator"))
        .Property("color_validator", &C::color_validator)
        .Property("gradient_validator", &C::gradient_validator)
        .Property("color_override_validator", &C::color_override_validator)
        .Property("gradient_override_validator", &C::gradient_override_validator)
        .Property("canvas_group_validator", &C::canvas_group_validator)
        .Property("graphic_validator", &C::graphic_validator)
        .Property("material_validator", &C::material_validator)
        .Property("renderer_validator", &C::renderer_validator)
        .Property("material_index_validator", &C::material_index_validator)
        .Property("property_block_validator", &C::property_block_validator);

    using B = BlendShapeModule;
    // Shares the "rendererTarget" path with the colour module, so a blackboard that feeds both
    // modules supplies one object for the two.
    reg.Register<B, ITweenModule>(Name("BlendShapeModule"), lib)
        .Field("_shapeIndex", &B::_shapeIndex)
        .Field("_targetValue", &B::_targetValue)
        .Field("_target", &B::_target, Bind("rendererTarget"));

    // PathModule::Get leaves _target unset, which makes this binding the usual way to fill it.
    // OnUpdate throws when either the path or the transform is missing.
    reg.Register<PathModule, ITweenModule>(Name("PathModule"), lib)
        .Field("_alignToDirection", &PathModule::_alignToDirection)
        .Field("_target", &PathModule::_target, Bind("transformTarget"))
        .Field("_path", &PathModule::_path, Bind("path"));

    // The responses of timeline events are set from code: the file form holds their times.
    reg.Register<EventDefinition>(Name("EventDefinition"), lib)
        .Field("time", &EventDefinition::time);
    reg.Register<Timeline>(Name("Timeline"), lib).Field("_events", &Timeline::_events);
    // Neither the timeline nor its events are bound to the blackboard.
    reg.Register<TimelineModule, ITweenModule>(Name("TimelineModule"), lib)
        .Field("_timeline", &TimelineModule::_timeline);
}

}  // namespace brindle::tweening

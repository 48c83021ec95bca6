/*
 * Describes the tweening data types to a type registry, tying a text name to each listed enum
 * value and member pointer. One function covers timing and easing, the other the blackboard, the
 * tween assets and the runner components. Both build type names through the same prefix helper and
 * pass the same library name. The strings are independent of the C++ identifiers, so renaming a
 * member in code leaves its registered name as it was.
 */
#include <string>

#include "engine/core/type_registry.h"
#include "tweening/base_tween_data.h"
#include "tweening/blackboard.h"
#include "tweening/inline_tween.h"
#include "tweening/tween_object.h"
#include "tweening/tween_runner.h"
#include "tweening/tween_sequence_runner.h"
#include "tweening/tweening_module.h"
#include "tweening/tweening_registration.h"

namespace brindle::tweening {

namespace {
// Nested types are passed with a plus between outer and inner name, so "EaseAggregator+EaseType"
// becomes "brindle.Tweening.Runtime.EaseAggregator+EaseType".
std::string Name(const char* n) {
    return std::string("brindle.Tweening.Runtime.") + n;
}
}  // namespace

void RegisterTimingTypes(engine::TypeRegistry& reg) {
    const char* lib = kTweeningAssembly;
    // The numbers are written by hand, and the compiler does not compare them with the C++
    // enumerators, so a change to an enum has to be made in both places.
    reg.Enum<LoopType>(Name("LoopType"), lib, {{"None", 0}, {"PingPong", 1}, {"Repeat", 2}});
    reg.Enum<SequenceMode>(Name("SequenceMode"), lib, {{"Sequential", 0}, {"Parallel", 1}});
    reg.Enum<EaseAggregator::EaseType>(Name("EaseAggregator+EaseType"), lib,
                                       {{"Curve", 0}, {"Presets", 1}});
    // Taking a member's address needs access to it, so a registered field cannot simply be made
    // private.
    reg.Register<EaseAggregator>(Name("EaseAggregator"), lib)
        .Field("_funcPresetIndex", &EaseAggregator::_funcPresetIndex)
        .Field("_curve", &EaseAggregator::_curve)
        .Field("_easeType", &EaseAggregator::_easeType);
    // These six fields are what Tween::Create reads from a BaseTweenData. The Tween constructor
    // turns a negative maxLoopsCount into INT_MAX, so -1 loops practically without end, and a
    // delay of 0 or less starts at once.
    reg.Register<BaseTweenData>(Name("BaseTweenData"), lib)
        .Field("delay", &BaseTweenData::delay)
        .Field("duration", &BaseTweenData::duration)
        .Field("ease", &BaseTweenData::ease)
        .Field("maxLoopsCount", &BaseTweenData::maxLoopsCount)
        .Field("loopType", &BaseTweenData::loopType)
        .Field("ignoreTimescale", &BaseTweenData::ignoreTimescale);
}

void RegisterRunnerTypes(engine::TypeRegistry& reg) {
    const char* lib = kTweeningAssembly;
    // The path package's path component derives from this.
    reg.Register<IPathTarget, engine::Component>(Name("IPathTarget"), lib);
    using BB = Blackboard;
    // Registered without a base type; the runners hold it as their _blackboard field.
    reg.Register<BB>(Name("Blackboard"), lib)
        .Field("anyObject1", &BB::anyObject1)
        .Field("anyObject2", &BB::anyObject2)
        .Field("anyObject3", &BB::anyObject3)
        .Field("anyObject4", &BB::anyObject4)
        .Field("link", &BB::link)
        .Field("transformTarget", &BB::transformTarget)
        .Field("rigidbodyTarget", &BB::rigidbodyTarget)
        .Field("graphicTarget", &BB::graphicTarget)
        .Field("canvasGroupTarget", &BB::canvasGroupTarget)
        .Field("rendererTarget", &BB::rendererTarget)
        .Field("path", &BB::path)
        .Field("materialIndex", &BB::materialIndex)
        .Field("propertyPath", &BB::propertyPath)
        .Field("space", &BB::space)
        .Field("scale", &BB::scale)
        .Field("alpha", &BB::alpha)
        .Field("position", &BB::position)
        .Field("color", &BB::color)
        .Field("gradient", &BB::gradient)
        .Field("useSlerp", &BB::useSlerp)
        .Field("eulerAngles", &BB::eulerAngles)
        .Field("positionSource", &BB::positionSource)
        .Field("rotationSource", &BB::rotationSource);

    // The asset types below and both runners have inline tween fields, so a field added here
    // concerns all of them.
    reg.Register<InlineTween>(Name("InlineTween"), lib)
        .Field("_enabledInSequence", &InlineTween::_enabledInSequence)
        .Field("_baseData", &InlineTween::_baseData)
        .Field("_tweenModules", &InlineTween::_tweenModules);
    // The second template argument names the base type, here a data asset that wraps one inline
    // tween.
    reg.Register<TweenObject, engine::DataAsset>(Name("TweenObject"), lib)
        .Field("_inlineTween", &TweenObject::_inlineTween);
    reg.Register<TweenSequenceObject, engine::DataAsset>(Name("TweenSequenceObject"), lib)
        .Field("_sequenceMode", &TweenSequenceObject::_sequenceMode)
        .Field("_inlineTweens", &TweenSequenceObject::_inlineTweens);

    // The values are powers of two, so they combine without clashing: Stop with Reset gives 3,
    // which no single name uses. A further value would have to be 8 to keep this.
    reg.Enum<AutoBehaviour>(Name("AutoBehaviour"), lib,
                            {{"None", 0}, {"Stop", 1}, {"Reset", 2}, {"Play", 4}});
    // Fields common to both runners are registered once here; the runners below name this type as
    // their base and list only their own.
    reg.Register<TweenRunnerBase, engine::Component>(Name("TweenRunnerBase"), lib)
        .Field("_updateType", &TweenRunnerBase::_updateType)
        .Field("_blackboard", &TweenRunnerBase::_blackboard)
        .Field("_onEnable", &TweenRunnerBase::_onEnable)
        .Field("_onDisable", &TweenRunnerBase::_onDisable)
        .Field("_onRun", &TweenRunnerBase::_onRun);

    using TR = TweenRunner;
    // The numbering is separate from the sequence runner's enum of the same name: InlineTween is 1
    // here and 2 there, so a stored number cannot be carried from one to the other.
    reg.Enum<TR::TweenSourceType>(Name("TweenRunner+TweenSourceType"), lib,
                                  {{"TweenObject", 0}, {"InlineTween", 1}});
    // The selector is registered along with both possible sources, so data for the source not
    // selected has a field as well.
    reg.Register<TR, TweenRunnerBase>(Name("TweenRunner"), lib)
        .Field("_tweenSource", &TR::_tweenSource)
        .Field("_tweenObject", &TR::_tweenObject)
        .Field("_inlineTween", &TR::_inlineTween)
        .Field("_overrideBaseData", &TR::_overrideBaseData)
        .Field("_baseData", &TR::_baseData);

    using SR = TweenSequenceRunner;
    reg.Enum<SR::TweenSourceType>(Name("TweenSequenceRunner+TweenSourceType"), lib,
                                  {{"TweenObjects", 0}, {"SequenceObject", 1}, {"InlineTween", 2}});
    // _sequenceMode is also a field of TweenSequenceObject; the two are registered separately and
    // hold their own values.
    reg.Register<SR, TweenRunnerBase>(Name("TweenSequenceRunner"), lib)
        .Field("_tweenSourceType", &SR::_tweenSourceType)
        .Field("_tweenSequenceObject", &SR::_tweenSequenceObject)
        .Field("_tweenObjects", &SR::_tweenObjects)
        .Field("_inlineTweens", &SR::_inlineTweens)
        .Field("_sequenceMode", &SR::_sequenceMode);
}

}  // namespace brindle::tweening

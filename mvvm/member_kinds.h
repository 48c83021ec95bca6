/*
 * Gives each supported value or payload type a named final class; all behaviour comes from the
 * template bases. Typed references match on the base, so Property<int32_t> accepts an IntProperty
 * but not a LongProperty, and no conversion takes place between kinds. A new kind also has to be
 * registered in RegisterTypes with the same value type.
 */
#pragma once
// The concrete member kinds a model holds. Each fixes the value or payload type only.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "mvvm/data_model_event.h"
#include "mvvm/data_model_property.h"

namespace brindle::mvvm {

using ObjectRef = engine::Ref<engine::Object>;
using ComponentRef = engine::Ref<engine::Component>;
using SpriteRef = engine::Ref<engine::Sprite>;
using CameraRef = engine::Ref<engine::Camera>;

class BoolProperty final : public DataModelProperty<bool> {};
class IntProperty final : public DataModelProperty<int32_t> {};
class LongProperty final : public DataModelProperty<int64_t> {};
class FloatProperty final : public DataModelProperty<float> {};
class DoubleProperty final : public DataModelProperty<double> {};
class StringProperty final : public DataModelProperty<std::string> {};
class SpriteProperty final : public DataModelProperty<SpriteRef> {};
class ComponentProperty final : public DataModelProperty<ComponentRef> {};
class CameraProperty final : public DataModelProperty<CameraRef> {};
// Not a catch-all: a Property<ObjectRef> refuses a ComponentProperty, whose base is
// DataModelProperty<ComponentRef>.
class ObjectProperty final : public DataModelProperty<ObjectRef> {};
// Curves are never saved.
class AnimationCurveProperty final : public DataModelProperty<engine::AnimationCurve> {};

// Its base is the untyped event itself, so Event<> can reach it but no Event<T> with a payload
// can.
class VoidEvent final : public DataModelEvent<void> {};
class BoolEvent final : public DataModelEvent<bool> {};
class IntEvent final : public DataModelEvent<int32_t> {};
class FloatEvent final : public DataModelEvent<float> {};
class StringEvent final : public DataModelEvent<std::string> {};

}  // namespace brindle::mvvm

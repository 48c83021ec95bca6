/*
 * Lets a caller pass a constant, a getter or another aggregator where an end value is expected,
 * through implicit constructors and conversions. Position and rotation choose between the stored
 * value and the getter by a flag, while scale and colour hold only stored values.
 */
#pragma once
// Value holders of module end values: a fixed value, or a live source read on every update.
#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace brindle::tweening {

// The values are single bits, so axes combine with |: X | Z is 5, and HasAxis(5, Y) is false
// because 5 & 2 is 0.
enum class Axis : uint8_t { None = 0, X = 1, Y = 2, Z = 4 };
inline Axis operator|(Axis a, Axis b) {
    return static_cast<Axis>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// True if the two sets share at least one bit, so passing a combined `bit` does not test for all
// of its axes.
inline bool HasAxis(Axis set, Axis bit) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(bit)) != 0;
}
enum class TranslationTarget : int32_t { Transform = 0, Rigidbody = 1 };
enum class Space : int32_t { World = 0, Self = 1 };

class PositionAggregator {
  public:
    using PositionGetter = std::function<engine::Vector3()>;
    PositionAggregator() = default;
    PositionAggregator(const engine::Vector3& staticValue) : _staticValue(staticValue) {}
    // Throws std::invalid_argument for a null getter.
    PositionAggregator(PositionGetter dynamicValueGetter);
    static PositionAggregator FromTransform(engine::Transform* transform);
    static PositionAggregator FromTransformLocal(engine::Transform* transform);

    // A dynamic value runs the getter on every call, so two reads may differ. Keep the result in a
    // local where one calculation needs the same value twice.
    engine::Vector3 Value() const { return _isDynamic ? _dynamicValueGetter() : _staticValue; }
    operator engine::Vector3() const { return Value(); }
    bool isDynamic() const { return _isDynamic; }

  private:
    engine::Vector3 _staticValue{0};
    PositionGetter _dynamicValueGetter;
    // Set only by the getter constructor, which refuses an empty getter, so Value() can call it
    // without a check.
    bool _isDynamic = false;
};

class RotationAggregator {
  public:
    using RotationGetter = std::function<engine::Vector3()>;  // Euler degrees
    RotationAggregator() = default;
    // Angles given as a vector are kept as they are, so 450 stays 450, whereas a quaternion's
    // angles are wrapped into one turn.
    RotationAggregator(const engine::Vector3& eulerDegrees) : _staticValue(eulerDegrees) {}
    // The rotation's Euler angles, each in 0..360.
    RotationAggregator(const engine::Quaternion& rotation);
    RotationAggregator(RotationGetter dynamicValueGetter);
    static RotationAggregator FromTransform(engine::Transform* transform);
    static RotationAggregator FromTransformLocal(engine::Transform* transform);

    engine::Vector3 VectorValue() const {
        return _isDynamic ? _dynamicValueGetter() : _staticValue;
    }
    // Rebuilt from Euler angles on each call, even if a quaternion was given. The result is the
    // same rotation up to rounding, but its components may have the opposite sign.
    engine::Quaternion QuaternionValue() const { return engine::Euler(VectorValue()); }
    operator engine::Vector3() const { return VectorValue(); }
    operator engine::Quaternion() const { return QuaternionValue(); }

  private:
    engine::Vector3 _staticValue{0};
    RotationGetter _dynamicValueGetter;
    bool _isDynamic = false;
};

struct ScaleAggregator {
    engine::Vector3 _value{0};
    ScaleAggregator() = default;
    ScaleAggregator(const engine::Vector3& value) : _value(value) {}
    // One number scales all three axes: 2 becomes (2, 2, 2). A default-constructed aggregator is
    // zero, not one.
    ScaleAggregator(float uniform) : _value(uniform, uniform, uniform) {}
    operator engine::Vector3() const { return _value; }
};

struct ColorAggregator {
    enum class ColorMode : int32_t { Color = 0, Gradient = 1 };
    engine::Color _color{};
    engine::Gradient _gradient{};
    ColorMode _colorMode = ColorMode::Color;

    ColorAggregator() = default;
    ColorAggregator(const engine::Color& color, const engine::Gradient& gradient, ColorMode mode)
        : _color(color), _gradient(gradient), _colorMode(mode) {}
    ColorAggregator(const engine::Color& color) : _color(color) {}
    ColorAggregator(const engine::Gradient& gradient)
        : _color(0, 0, 0, 0), _gradient(gradient), _colorMode(ColorMode::Gradient) {}
    // The gradient in Gradient mode, else nothing.
    const engine::Gradient* GetGradientIfPossible() const {
        // Points into this object, so the pointer must not outlive the aggregator or be taken from
        // a temporary.
        return _colorMode == ColorMode::Gradient ? &_gradient : nullptr;
    }
};

}  // namespace brindle::tweening

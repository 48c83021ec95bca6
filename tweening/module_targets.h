#pragma once
// The targets of modules whose engine types live in layers the tween system does not link
// (physics, rendering, the canvas interface, the path package). Each is the smallest surface a
// module needs; the owning layer provides an implementation over its component.
#include <string>

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace brindle::tweening {

// A rigid body: moved through the physics step, not by writing its transform.
class IRigidbodyTarget {
  public:
    virtual ~IRigidbodyTarget() = default;
    virtual engine::Transform* transform() const = 0;
    virtual void MovePosition(const engine::Vector3& position) = 0;
    virtual void MoveRotation(const engine::Quaternion& rotation) = 0;
};

class ICanvasGroupTarget {
  public:
    virtual ~ICanvasGroupTarget() = default;
    virtual float alpha() const = 0;
    virtual void set_alpha(float alpha) = 0;
};

// A canvas graphic (image, text label).
class IGraphicTarget {
  public:
    virtual ~IGraphicTarget() = default;
    virtual engine::Color color() const = 0;
    virtual void set_color(const engine::Color& color) = 0;
};

class IMaterialTarget {
  public:
    virtual ~IMaterialTarget() = default;
    virtual engine::Color color() const = 0;  // "_Color"
    virtual void set_color(const engine::Color& color) = 0;
    virtual engine::Color GetColor(int propertyId) const = 0;
};

// Colour overrides for one renderer slot, kept by a module across reuses.
class IPropertyBlock {
  public:
    virtual ~IPropertyBlock() = default;
    virtual engine::Color GetColor(int propertyId) const = 0;
    virtual void SetColor(int propertyId, const engine::Color& color) = 0;
    virtual void Clear() = 0;
};

class IRendererTarget {
  public:
    virtual ~IRendererTarget() = default;
    // The renderer's own material instance (made on first use).
    virtual IMaterialTarget* material() = 0;
    virtual int sharedMaterialCount() const = 0;
    // Throws std::out_of_range for an index outside the shared materials.
    virtual IMaterialTarget* sharedMaterial(int index) = 0;
    virtual int PropertyToID(const std::string& propertyName) const = 0;
    virtual IPropertyBlock* CreatePropertyBlock() const = 0;
    virtual bool HasPropertyBlock() const = 0;
    virtual void GetPropertyBlock(IPropertyBlock& block, int materialIndex) const = 0;
    virtual void SetPropertyBlock(const IPropertyBlock& block, int materialIndex) = 0;
};

class ISkinnedMeshTarget {
  public:
    virtual ~ISkinnedMeshTarget() = default;
    virtual float GetBlendShapeWeight(int index) const = 0;
    virtual void SetBlendShapeWeight(int index, float weight) = 0;
};

// A path of the path package: a point at a normalised distance along the whole path, in world
// coordinates, with the travel direction there. Throws when the path has no points.
class IPathTarget {
  public:
    struct Point {
        engine::Vector3 position{0};
        engine::Vector3 direction{0, 0, 1};
    };
    virtual ~IPathTarget() = default;
    virtual float length() const = 0;
    virtual Point GetPointAtDistance(float normalizedDistance) const = 0;
};

}  // namespace brindle::tweening

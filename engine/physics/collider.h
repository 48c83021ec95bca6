#pragma once
// Colliders: the shapes of scene objects as the physics world sees them. A collider follows its
// object's transform (position, rotation and lossy scale) and layer. A solid collider on an object
// with a RigidBody becomes part of that body; any other collider is a static shape, and a trigger
// is always a volume of its own that reports what enters, stays in and leaves it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace engine {

class RigidBody;
class PhysicsWorld;
struct PhysicsLink;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool on);
    const Vector3& center() const { return center_; }
    void set_center(const Vector3& c);

    // The body this collider belongs to (a solid collider on an object with an enabled body).
    RigidBody* attachedRigidbody() const;
    // World-space bounding box of the shape as last synchronised with the world (zero when the
    // collider is not in a world).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Stored fields (scene files write them directly; call Refresh() after changing them).
    bool isTrigger_ = false;
    Vector3 center_{0};

    // Rebuilds the shape from the fields above.
    void Refresh();

  protected:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    // A new shape for the given lossy scale, centred on the object's origin (the centre offset is
    // applied by the world). Null when the collider has nothing to collide with.
    virtual btCollisionShape* BuildShape(const Vector3& scale) = 0;
    // Gives the shape in use the size BuildShape would give it for this scale, without making a
    // new one (a body is not rebuilt when only its object's scale changes); false when this kind
    // of shape has to be built again instead.
    virtual bool ResizeShape(const Vector3& /*scale*/) { return false; }
    virtual bool isController() const { return false; }

    PhysicsWorld* world_ = nullptr;
    uint32_t serial_ = 0;                        // stable identity for pair ordering
    std::unique_ptr<btCollisionShape> shape_;    // built for shapeScale_
    std::unique_ptr<btCollisionObject> object_;  // when standalone (static, trigger, controller)
    std::unique_ptr<PhysicsLink> link_;          // what the world's objects point back to
    Vector3 shapeScale_{0};
    RigidBody* body_ = nullptr;  // when part of a body
};

class BoxCollider final : public Collider {
  public:
    Vector3 size{1};
    void set_size(const Vector3& s) {
        size = s;
        Refresh();
    }

  protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ResizeShape(const Vector3& scale) override;
};

class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;
    void set_radius(float r) {
        radius = r;
        Refresh();
    }

  protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ResizeShape(const Vector3& scale) override;
};

// Axis 0 = x, 1 = y, 2 = z.
class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, both caps included
    int direction = 1;
    void set_radius(float r) {
        radius = r;
        Refresh();
    }
    void set_height(float h) {
        height = h;
        Refresh();
    }

  protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ResizeShape(const Vector3& scale) override;
};

// A static triangle mesh (tracks, ramps): only ever part of the static world or a trigger, never of
// a moving body.
class MeshCollider final : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;
    // Triangles as index triples into `vertices`; out-of-range triangles are dropped with an error.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

  protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;

  private:
    std::vector<float> scaled_;  // the vertices scaled for the shape in use
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
};

}  // namespace engine

#pragma once
// A kinematic upright capsule moved only by Move(): it sweeps along the motion, slides along what
// it runs into, climbs steps up to `stepOffset` and slopes up to `slopeLimit`, and keeps
// `skinWidth` away from surfaces. Everything it hits during a move is reported to its object's
// components (OnControllerColliderHit). It is itself a collider: triggers see it, ray casts and
// other controllers hit it. A disabled controller neither moves nor collides.
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace engine {

class CharacterController final : public Collider {
  public:
    static constexpr int kMaxHitsPerMove = 8;
    // Room in the moves' shared storage for this many objects and mesh triangles in reach.
    static void ReserveMoves(int objects, int triangles);

    // Moves by `motion` (world units); returns the sides that touched something.
    CollisionFlags Move(const Vector3& motion);

    bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last move divided by the frame step.
    const Vector3& velocity() const { return velocity_; }

    float radius = 0.5f;
    float height = 2.0f;  // end to end
    float skinWidth = 0.08f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float minMoveDistance = 0.001f;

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
    bool isController() const override { return true; }

  private:
    struct Hit {
        Collider* collider;
        Vector3 point;
        Vector3 normal;
    };
    // Sweeps the capsule centred at `from` by `delta`; true on a hit (`fraction` along delta).
    bool Sweep(const Vector3& from, const Vector3& delta, float& fraction, Hit& hit);
    bool Probe(const Vector3& from, const Vector3& dir, float length, float& travel, Hit& hit);
    Vector3 MoveFrom(const Vector3& start, const Vector3& motion, bool useStep, uint8_t& flags);
    Vector3 SlideMove(Vector3 pos, Vector3 delta, bool horizontal, uint8_t& flags);
    void Record(const Hit& hit, const Vector3& capsuleCenter, uint8_t& flags);

    Hit hits_[kMaxHitsPerMove];
    int hitCount_ = 0;
    uint32_t collidingLayers_ = 0xffffffffu;
    CollisionFlags flags_ = kCollisionNone;
    Vector3 velocity_{0};
};

}  // namespace engine

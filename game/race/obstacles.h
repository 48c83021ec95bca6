#pragma once
// The track's obstacles. Each listens to the trigger volume of its own relay from its first frame
// on: gravel and wood give the player haptic feedback, a rock knocks any rider over, a wall
// pushes riders back while they stay in it.
#include "engine/core/component.h"
#include "game/race/collidable_object.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun {

// What every obstacle has: the relay whose trigger volume it listens to. Only its kinds are made.
class Obstacle : public engine::Component {
  public:
    engine::Ref<CollidableObject> _trigger;

    // Registers the obstacle and its kinds; each kind's fields start with the obstacle's.
    static void Describe(engine::TypeRegistry& registry);

  protected:
    Obstacle() = default;
};

class Gravel : public Obstacle {
  public:
    void Start() override;

  private:
    void OnRide(engine::Collider* other);
};

class Wood : public Obstacle {
  public:
    void Start() override;

  private:
    void OnEnter(engine::Collider* other);
};

class Rock : public Obstacle {
  public:
    void Start() override;

  private:
    void OnHit(engine::Collider* other);
};

class Wall : public Obstacle {
  public:
    float _upPower = 0;
    float _forwardPower = -10;
    void Start() override;

  private:
    void OnHit(engine::Collider* other);
    void OnStay(engine::Collider* other);
};

}  // namespace gravelrun

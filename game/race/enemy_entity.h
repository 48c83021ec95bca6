#pragma once
// A bot as the standing sees it: its position along the track.
#include "engine/core/component.h"
#include "engine/physics/character_controller.h"

namespace gravelrun {

class EnemyEntity : public engine::Component {
  public:
    engine::Ref<engine::CharacterController> EnemyCharacterController;

    // The z coordinate of the bot's world position.
    float GetPos() const;
};

}  // namespace gravelrun

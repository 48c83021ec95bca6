#include "game/race/enemy_entity.h"

#include "engine/core/transform.h"

namespace gravelrun {

float EnemyEntity::GetPos() const {
    // A bot whose controller is gone (removed after a crash) is read where this entity stands.
    const engine::CharacterController* c = EnemyCharacterController.get();
    return (c ? c->transform() : transform())->position().z;
}

}  // namespace gravelrun

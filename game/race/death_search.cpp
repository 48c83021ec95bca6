#include "game/race/death_search.h"

#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/race/character.h"

namespace gravelrun {

void DeathSearch::Init() {
    // A rider that has won no longer crashes.
    Rider().OnWin.Add(this, &DeathSearch::StopSearching);
}

void DeathSearch::FixedUpdate() {
    if (!_isSearching) return;
    const engine::Vector3 forward = transform()->forward();
    if (!engine::Physics::Raycast(_deathRayStartPoint->position(), forward, _deathRayLenght,
                                  _deathLayer, true, nullptr))
        return;
    // Repeats on every step while the ray hits; the ragdoll and the lose path act only once.
    Character* owner = &Rider();
    owner->OnStop.Invoke();
    owner->OnRagdoll.Invoke(-forward);
}

}  // namespace gravelrun

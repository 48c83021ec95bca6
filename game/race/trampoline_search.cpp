/*
 * Looks for a trampoline on each physics step and passes its powers to the owner's IForcable.
 * Update counts _delay down in frame time, while FixedUpdate tests and restarts it.
 */
#include "game/race/trampoline_search.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/race/character.h"
#include "game/race/forcable.h"
#include "game/race/race_cues.h"
#include "game/race/tap_tic.h"
#include "game/race/trampoline.h"

namespace gravelrun {

void TrampolineSearch::Update() {
    _delay -= engine::Time::deltaTime();
}

void TrampolineSearch::FixedUpdate() {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(_trampolineRayStartPoint->position(), transform()->forward(),
                                  _trampolineRayLenght, _trampolineLayer, true, &hit))
        return;
    // A hit on the layer is not enough: the collider needs a TrampolineTrigger, and that trigger
    // must refer to a Trampoline.
    TrampolineTrigger* trigger =
        hit.collider ? hit.collider->GetComponent<TrampolineTrigger>() : nullptr;
    Character* owner = Owner();
    IForcable* forcable = owner ? owner->GetComponent<IForcable>() : nullptr;
    if (!trigger || !forcable) return;
    Trampoline* data = trigger->TrampolineData.get();
    if (!data) return;
    // The delay limits only the player's pulse, cue and award. The push below runs regardless, for
    // other riders as well.
    if (owner->IsPlayer && _delay <= 0) {
        _delay = 0.5f;
        TapTic::DoLongLight();
        RaceCues::Raise(RaceCue::Trampoline);
        owner->OnTakeAward.Invoke();
    }
    forcable->Force(data->_upPower, data->_forwardPower);
}

}  // namespace gravelrun

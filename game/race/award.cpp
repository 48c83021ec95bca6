/*
 * Zeroes the count on Init, then at each award raises it before firing the reward event, until
 * OnDisable unsubscribes.
 */
#include "game/race/award.h"

#include "game/race/character.h"

namespace gravelrun {

void Award::Init() {
    _punchedCount.SetValue(0);
    Rider().OnTakeAward.Add(this, &Award::OnTakeAward);
}

void Award::OnTakeAward() {
    _punchedCount.SetValue(_punchedCount.Value() + 1);
    _onReward.Invoke();
}

void Award::OnDisable() {
    if (Character* owner = Owner()) owner->OnTakeAward.Remove(this, &Award::OnTakeAward);
}

}  // namespace gravelrun

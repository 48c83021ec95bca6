#include "game/race/finish_block.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "game/race/character.h"
#include "game/race/collidable_object.h"
#include "game/race/race_cues.h"
#include "game/race/tap_tic.h"

namespace gravelrun {

using engine::packages::EaseType;
using engine::packages::RotateMode;
using engine::packages::Tweens;

void FinishBlock::SetUp(int32_t booster, const engine::Color& color) {
    // A property block, not an instance of the material: every level's twenty blocks would
    // otherwise make twenty new materials.
    if (engine::MeshRenderer* r = _meshRenderer.get()) {
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetColor(engine::Shader::ColorId(), color);
        r->SetPropertyBlock(block);
    }
    _booster = booster;
    if (engine::TextMesh* t = _text.get()) t->set_text(_addition + std::to_string(booster));
}

engine::Vector3 FinishBlock::GetScale() const {
    return transform()->localScale();
}

void FinishBlock::Start() {
    _started = true;
    Subscribe();
}

void FinishBlock::OnEnable() {
    // The first subscription waits for the first frame; a block switched off and on again
    // listens again at once.
    if (_started) Subscribe();
}

void FinishBlock::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    if (CollidableObject* t = _trigger.get())
        t->onTriggerEnter.Add(this, &FinishBlock::OnBlockTrigger);
    if (_takeBonus.HasReference()) _takeBonus.Invoked().Add(this, &FinishBlock::Deactivate);
}

void FinishBlock::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    // The trigger may sit on another object that outlives this block: it must not call back
    // into a block that is gone.
    if (CollidableObject* t = _trigger.get())
        t->onTriggerEnter.Remove(this, &FinishBlock::OnBlockTrigger);
    if (_takeBonus.HasReference()) _takeBonus.Invoked().Remove(this, &FinishBlock::Deactivate);
}

void FinishBlock::OnBlockTrigger(engine::Collider* other) {
    if (!_isActive || !other || _hasSequence) return;
    Character* rider = other->GetComponent<Character>();
    if (!rider || !rider->IsPlayer) return;
    TapTic::DoLight();
    RaceCues::Raise(RaceCue::BonusBlock);
    _takeBonus.Invoke();  // every block, this one too, stops counting
    _bonus.SetValue(_booster);
    StartFlight();
}

void FinishBlock::StartFlight() {
    _hasSequence = true;
    engine::Transform* t = transform();
    const engine::Vector3 p = t->position();
    const engine::Vector3 f = t->forward();
    const SeqParams& s = _seqParams;
    auto spin = [&]() -> engine::packages::Tweener {
        engine::packages::Tweener r =
            Tweens::Rotate(t, engine::Vector3(360, 0, 0), s.RotateTime, RotateMode::FastBeyond360);
        r.SetEase(EaseType::Linear).SetLoops(s.RotateLoops);
        return r;
    };
    engine::packages::Sequence seq;
    seq.Append(
           Tweens::Move(t, p + f * s.ForwardDistance, s.ForwardMoveTime).SetEase(EaseType::Linear))
        .Join(spin())
        .Append(Tweens::MoveY(t, p.y - s.DownDistance, s.DownMoveTime).SetEase(EaseType::Linear))
        .Join(spin());
    _moveBlock = seq.Play();
}

}  // namespace gravelrun

/*
 * Runs the finish from level start to the player's win. Start resets the bonus, listens to the
 * trigger, gives the blocks their kinds and shows the chosen finish type. From then on the trigger
 * drives everything: a bot is told to brake, while the player starts the win routine and the
 * celebration. Generate and Clear build and remove the block grid and share `_finishBlocks` with
 * the level start, which gathers that list anew from the children.
 */
#include "game/race/finish.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/race/character.h"
#include "game/race/collidable_object.h"
#include "game/race/finish_block.h"

namespace gravelrun {

void Finish::OnCreate() {
    _random.seed(engine::Random::NextSeed());
}

void Finish::Start() {
    _bonus.SetValue(1);
    // Until this is set OnEnable leaves subscribing to Start; afterwards each disable and enable
    // removes the listener and adds it again.
    _started = true;
    Subscribe();
    SetUpBlocks();
    ShowFinishType();
}

void Finish::OnEnable() {
    if (_started) Subscribe();
}

void Finish::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    if (CollidableObject* t = _trigger.get()) t->onTriggerEnter.Add(this, &Finish::OnFinishTrigger);
}

void Finish::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    if (CollidableObject* t = _trigger.get())
        t->onTriggerEnter.Remove(this, &Finish::OnFinishTrigger);
}

void Finish::SetUpBlocks() {
    _finishBlocks.clear();
    for (FinishBlock* b : GetComponentsInChildren<FinishBlock>()) _finishBlocks.emplace_back(b);
    // Without any block kind there is nothing to draw from: the blocks keep what they were
    // authored with.
    if (_blockDatas.empty()) return;
    for (const auto& ref : _finishBlocks) {
        FinishBlock* block = ref.get();
        // Each block draws independently, so a kind may appear several times or not at all.
        // `MyIndex` keeps the drawn position in `_blockDatas`.
        const size_t index = engine::RandomIndex(_random, _blockDatas.size());
        block->SetUp(_blockDatas[index].Booster, _blockDatas[index].BlockColor);
        block->MyIndex = static_cast<int32_t>(index);
    }
}

void Finish::ShowFinishType() {
    for (const auto& o : _finishTypes)
        if (engine::SceneObject* obj = o.get()) obj->SetActive(false);
    // An index outside the list leaves every type hidden: with three entries only 0 to 2 show one.
    if (_finishType < 0 || _finishType >= static_cast<int32_t>(_finishTypes.size())) return;
    if (engine::SceneObject* shown = _finishTypes[static_cast<size_t>(_finishType)].get())
        shown->SetActive(true);
}

void Finish::OnFinishTrigger(engine::Collider* other) {
    Character* rider = other ? other->GetComponent<Character>() : nullptr;
    if (!rider) return;
    if (!rider->IsPlayer) {
        rider->OnBraking.Invoke(4.0f);
        return;
    }
    // The flag keeps a second entry by the player from starting another routine and so winning
    // twice; the celebration below does play again.
    if (!_winStarted) {
        _winStarted = true;
        _winCor = StartRoutine(WinRoutine(engine::Ref<Character>(rider)));
    }
    PlayCelebration();
}

void Finish::PlayCelebration() {
    engine::Transform* parent = _particlesParents.get();
    if (!parent) return;
    if (!_celebrationPools.empty()) {
        for (int i = 0; i < parent->childCount(); ++i) {
            // With three pools, points 0 to 4 use pools 0, 1, 2, 0, 1. A point whose pool is
            // missing is skipped rather than given the next pool.
            brindle::ParticlePoolObject* pool =
                _celebrationPools[static_cast<size_t>(i) % _celebrationPools.size()].get();
            if (!pool || !pool->pool()) continue;
            engine::Transform* point = parent->GetChild(i);
            brindle::PoolableParticle* effect = pool->Get();
            effect->transform()->SetPositionAndRotation(point->position(), point->rotation());
            effect->ParticleSystem()->Play();
        }
        return;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        for (engine::ParticleSystem* p :
             parent->GetChild(i)->GetComponentsInChildren<engine::ParticleSystem>())
            p->Play();
}

// The wait equals the braking time passed to the player, so the win comes when the braking time is
// over. The rider is looked up again after the wait because it may be gone by then.
engine::Routine Finish::WinRoutine(engine::Ref<Character> player) {
    _takeRate.Invoke();
    if (Character* c = player.get()) c->OnBraking.Invoke(4.0f);
    co_await engine::WaitForSeconds{4.0f};
    if (Character* c = player.get()) c->OnWin.Invoke();
}

// Adds to `_finishBlocks` without emptying it, so call Clear first when laying the grid out again;
// otherwise the new blocks land on the old ones.
void Finish::Generate() {
    const engine::Template* blockTemplate = _finishBlock.get();
    if (!blockTemplate || _matrix.x <= 0 || _matrix.y <= 0) return;
    engine::Vector3 scale{0};
    engine::Vector3 position{0};
    float rowStartX = 0;
    bool first = true;
    for (int row = 0; row < _matrix.y; ++row) {
        for (int column = 0; column < _matrix.x; ++column) {
            engine::SceneObject* copy = engine::Instantiate(blockTemplate, sceneObject());
            if (!copy) return;
            FinishBlock* block = copy->GetComponentInChildren<FinishBlock>(true);
            if (first) {
                // Every block is a copy of the same template: the first one tells the size.
                first = false;
                scale = block ? block->GetScale() : copy->transform()->localScale();
                // Half a block inwards puts the first block's corner on the finish's position:
                // with the finish at 0 and a scale of (2, 1, 1), the first row has x 1, 3, 5 at y
                // 0.5 and the next row starts again at x 1 with y 1.5.
                position = transform()->position() + scale * 0.5f;
                rowStartX = position.x;
            }
            // The position is in world space and the rotation is identity, so the grid follows the
            // world axes even when the finish is turned.
            copy->transform()->SetPositionAndRotation(position, engine::IdentityRotation());
            if (block) _finishBlocks.emplace_back(block);
            position.x += scale.x;
        }
        position.x = rowStartX;
        position.y += scale.y;
    }
}

void Finish::Clear() {
    for (const auto& ref : _finishBlocks)
        if (FinishBlock* block = ref.get()) engine::Object::DestroyImmediate(block->sceneObject());
    _finishBlocks.clear();
}

}  // namespace gravelrun

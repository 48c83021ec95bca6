#pragma once
// The finish line. The player crossing it freezes the standing, makes every rider brake and wins
// the race four seconds later; a bot crossing it only brakes. Behind the line lies the grid of
// bonus blocks, each given a random kind when the level starts. The celebration plays at the
// points under the particles' parent: effects taken from the celebration pools (point i uses pool
// i modulo their number), which go back by themselves, or the effects placed under the points.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "mvvm/member_references.h"
#include "pooling/pool_object.h"

namespace engine {
class Collider;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace gravelrun {

class Character;
class CollidableObject;
class FinishBlock;

// One kind of bonus block: its multiplier and colour.
struct BlockData {
    int32_t Booster = 1;
    engine::Color BlockColor = engine::Color::White();
};

class Finish : public engine::Component {
  public:
    engine::Ref<CollidableObject> _trigger;
    brindle::mvvm::Event<> _takeRate;
    brindle::mvvm::Property<int32_t> _bonus;
    engine::Ref<engine::Transform> _particlesParents;
    std::vector<engine::Ref<brindle::ParticlePoolObject>> _celebrationPools;
    int32_t _finishType = 0;
    std::vector<engine::Ref<engine::SceneObject>> _finishTypes;
    std::vector<engine::Ref<FinishBlock>> _finishBlocks;
    engine::Ref<engine::Template> _finishBlock;
    engine::Vector2Int _matrix{0, 0};
    std::vector<BlockData> _blockDatas;
    engine::RoutineHandle _winCor;

    // Authoring: lays out the block grid (`_matrix.x` per row, `_matrix.y` rows) from the
    // finish's corner, adding each new block to `_finishBlocks`; Clear removes them.
    void Generate();
    void Clear();

    bool WinStarted() const { return _winStarted; }

    void OnCreate() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Subscribe();
    void SetUpBlocks();
    void ShowFinishType();
    void OnFinishTrigger(engine::Collider* other);
    void PlayCelebration();
    engine::Routine WinRoutine(engine::Ref<Character> player);

    std::mt19937_64 _random;
    bool _started = false;
    bool _subscribed = false;
    bool _winStarted = false;
};

}  // namespace gravelrun

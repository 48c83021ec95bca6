#pragma once
// A bonus block behind the finish line. The first block the player touches sets the race's bonus
// multiplier and flies off with a spin; that touch switches every block off, so no other counts.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "packages/tweens.h"
#include "mvvm/member_references.h"

namespace engine {
class Collider;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace gravelrun {

class CollidableObject;

// How a taken block leaves: forward while turning over, then down while turning again.
struct SeqParams {
    float ForwardDistance = 0;
    float ForwardMoveTime = 0;
    float RotateTime = 0;
    int32_t RotateLoops = 1;
    float DownDistance = 0;
    float DownMoveTime = 0;
};

class FinishBlock : public engine::Component {
  public:
    int32_t MyIndex = 0;
    brindle::mvvm::Event<> _takeBonus;
    engine::Ref<CollidableObject> _trigger;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    brindle::mvvm::Property<int32_t> _bonus;
    int32_t _booster = 0;
    engine::Ref<engine::TextMesh> _text;
    std::string _addition = "x";
    engine::packages::TweenRef _moveBlock;
    bool _isActive = true;
    SeqParams _seqParams;

    void SetUp(int32_t booster, const engine::Color& color);
    engine::Vector3 GetScale() const;
    // True once the block was taken and its flight started.
    bool HasSequence() const { return _hasSequence; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Subscribe();
    void OnBlockTrigger(engine::Collider* other);
    void Deactivate() { _isActive = false; }
    void StartFlight();

    bool _started = false;
    bool _subscribed = false;
    bool _hasSequence = false;
};

}  // namespace gravelrun

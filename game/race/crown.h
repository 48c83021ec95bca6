#pragma once
// The crown over the player, shown while the place is in the top ten, always turning.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "mvvm/member_references.h"

namespace engine {
class SceneObject;
}

namespace gravelrun {

class Crown : public engine::Component {
  public:
    brindle::mvvm::Property<int32_t> _rate;
    engine::Ref<engine::SceneObject> _crown;
    engine::Vector3 _rotateDirection{0};
    float _rotationSpeed = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Show(int32_t place);
    void OnRateChanged(int32_t, int32_t place) { Show(place); }

    bool _listening = false;
};

}  // namespace gravelrun

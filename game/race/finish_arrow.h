#pragma once
// An arrow in the level that points at the finish, turning about the vertical only.
#include "engine/core/component.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class FinishArrow : public engine::Component {
  public:
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _finishPointRef;
    engine::Ref<engine::Transform> _finishPoint;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace gravelrun

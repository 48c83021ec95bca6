#pragma once
// A canvas button that drives the level flow (reload, next, complete, previous) and shows whether
// it can: dimmed and not interactable while a level loads, with no current manager, or when the
// graph has no next (previous) level. The state is refreshed around level loads only.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class CanvasGroup;
class Scene;
}  // namespace engine

namespace brindle {

class SceneHandle;
class WorldGraphManager;

class WorldGraphEventInvokeButton : public engine::Component {
  public:
    enum class Type : int { Reload = 0, LoadNext = 1, Complete = 2, LoadPrevious = 3 };

    Type _type = Type::Reload;
    float _disabledAlpha = 0.5f;

    void Call();
    void UpdateState();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnBeforeLoad(WorldGraphManager*, SceneHandle*) { UpdateState(); }
    void OnAfterLoad(WorldGraphManager*, SceneHandle*, engine::Scene*) { UpdateState(); }

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Button> button_;
};

}  // namespace brindle

#pragma once
// The race's end: freezes the place that counts when the player crosses the finish, and at the
// first level end of a level shows the win panel (finish) or the lose panel (crash), feeds the
// bots' speed tuning after a finish, reports the result to the publisher's analytics and hides the
// race's own displays. Any later level end of the same level changes nothing; every level load
// makes the panels idle again.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "mvvm/member_references.h"

namespace engine {
class Scene;
}  // namespace engine

namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class Panel;

class EndPanels : public engine::Component {
  public:
    brindle::mvvm::Property<int32_t> _rate;
    brindle::mvvm::Event<> _takeRate;
    int32_t _fixedRate = 0;
    brindle::mvvm::Event<bool> _speedSetUp;
    brindle::mvvm::Event<bool> _onLevelEnd;
    brindle::mvvm::Event<> _hideGamePanel;
    brindle::mvvm::Event<> _onLevelReloaded;
    engine::Ref<Panel> _winPanel;
    engine::Ref<Panel> _losePanel;
    bool _panelShowed = false;

    void OnEnable() override;
    void OnDisable() override;

    // The panel shown for this level's end; null while idle.
    Panel* ShownPanel() const;

  private:
    void OnTakeRate();
    void OnLevelReloaded();
    void OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*) {
        OnLevelReloaded();
    }
    void OnLevelEnd(bool finished);
    bool _listening = false;
};

}  // namespace gravelrun

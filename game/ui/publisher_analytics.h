#pragma once
// The game's reports to the publisher's analytics service: gameplay started when the reporter
// comes up (and on demand), level started with the level's number after every level load, and
// the two level-end reports for whoever decides a level's result.
#include <cstdint>

#include "engine/core/component.h"
#include "mvvm/member_references.h"

namespace engine {
class Scene;
}  // namespace engine

namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class PublisherAnalyticsReporter : public engine::Component {
  public:
    // The level flow's number of the level being played; reported as players count it.
    brindle::mvvm::Property<int32_t> _level;

    void OnEnable() override;
    void OnDisable() override;
    void GamePlayStart();

  private:
    void OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*);
    bool _listening = false;
};

struct PublisherWinLoseReporter {
    static void WinLevel();
    static void FailLevel();
};

}  // namespace gravelrun

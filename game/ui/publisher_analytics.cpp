/*
 * Forwards game events to the analytics service. The reporter component subscribes to the level
 * workflow while enabled and sends a level start after each load; the win and lose reports are
 * stateless static calls that nothing here triggers by itself.
 */
#include "game/ui/publisher_analytics.h"

#include <string>

#include "game/ui/level_number.h"
#include "packages/analytics.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

using engine::packages::Analytics;

void PublisherAnalyticsReporter::OnEnable() {
    // Sent at every enable, so switching the component off and on reports it again.
    Analytics::Service().GameplayStarted();
    brindle::WorldGraphManager::Level().AfterLoad.Add(this,
                                                      &PublisherAnalyticsReporter::OnLevelLoaded);
    _listening = true;
}

void PublisherAnalyticsReporter::OnDisable() {
    // Without a prior OnEnable there is no listener to remove.
    if (!_listening) return;
    _listening = false;
    brindle::WorldGraphManager::Level().AfterLoad.Remove(
        this, &PublisherAnalyticsReporter::OnLevelLoaded);
}

void PublisherAnalyticsReporter::GamePlayStart() {
    Analytics::Service().GameplayStarted();
}

void PublisherAnalyticsReporter::OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*,
                                               engine::Scene*) {
    // The property is read when the load finishes, so it has to hold the new level's number by
    // then; 0 is sent as "1".
    Analytics::Service().LevelStarted(std::to_string(ShownLevelNumber(_level.Value())));
}

void PublisherWinLoseReporter::WinLevel() {
    Analytics::Service().LevelCompleted();
}

void PublisherWinLoseReporter::FailLevel() {
    Analytics::Service().LevelFailed();
}

}  // namespace gravelrun

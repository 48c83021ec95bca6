#pragma once
// Asks for a save the moment a watched value changes: each change of a watched property invokes
// the event the save system has among its save triggers, so money paid or a tuning step is on disk
// before the player can act on it (a killed process loses none of it).
#include <vector>

#include "engine/core/component.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class SaveWhenChanged : public engine::Component {
  public:
    std::vector<brindle::mvvm::Property<>> _watched;
    brindle::mvvm::Event<> _save;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnWatchedChanged();
    std::vector<engine::Ref<brindle::mvvm::DataModelProperty<>>> _listening;
};

}  // namespace gravelrun

#pragma once
// Brings the shop's items to life when the interface is created: each item's run-time model is
// built, added to the save of the game's models and restored from it. Running again (a second
// holder, the interface created anew) reuses the models already there, so no GUID is ever held
// twice. After every purchase it asks for a save, so the new level is on disk before the next race.
#include <vector>

#include "engine/core/component.h"
#include "game/ui/shop_data.h"
#include "mvvm/member_references.h"

namespace brindle::saving {
class DataModelSave;
}

namespace gravelrun {

class HolderDataModelInit : public engine::Component {
  public:
    engine::Ref<brindle::saving::DataModelSave> _save;
    std::vector<engine::Ref<ShopData>> _controllers;
    // Ours: the save trigger invoked after any item's purchase.
    brindle::mvvm::Event<> _saveTrigger;

    // Initialises every item (also called when the component is created).
    void InitItems();

    void OnCreate() override { InitItems(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnBought();
    std::vector<engine::Ref<brindle::mvvm::DataModelEvent<>>> listened_;
};

}  // namespace gravelrun

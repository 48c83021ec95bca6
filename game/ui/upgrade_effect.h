#pragma once
// Publishes an upgrade's booster in a model property that gameplay binds its fields to (through
// value providers): the race code reads that property and never the shop. The property follows
// the item's booster from the moment the item exists, across purchases and loads.
#include "engine/core/component.h"
#include "game/ui/shop_data.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class UpgradeEffect : public engine::Component {
  public:
    engine::Ref<ShopData> _shopData;
    brindle::mvvm::Property<double> _effect;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Attach();
    void Detach();
    void OnInterfaceChanged(ShopInterface*, ShopInterface*) { Attach(); }
    void Publish();

    engine::Ref<brindle::mvvm::DataModelProperty<>> listened_;
    bool waiting_ = false;
};

}  // namespace gravelrun

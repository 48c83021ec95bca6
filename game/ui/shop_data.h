#pragma once
// One upgrade of the shop: its price and effect as curves over its level, and the run-time copy of
// the shop item model (level, buy event, booster) that the buttons and the save share. The copy is
// saved under the item's own GUID, so the three items of the shop keep their levels apart.
#include <memory>
#include <string>

#include "core/guid_field.h"
#include "engine/core/curve.h"
#include "engine/core/data_asset.h"
#include "game/ui/shop_interface.h"
#include "mvvm/local_property.h"

namespace gravelrun {

class ShopData : public engine::DataAsset {
  public:
    brindle::GUIDField _guid = brindle::GUIDField::Default();
    // Its model is the template of a shop item.
    ShopInterface _modelSource;
    // The run-time interface; empty until Init() (buttons that come first wait on it).
    brindle::mvvm::LocalProperty<ShopInterface*> _interface;
    int MaxLevel = 100;
    engine::AnimationCurve PriceCurve;
    engine::AnimationCurve BoosterCurve;

    ShopInterface* Interface() const { return _interface.Value(); }
    std::string ID() const { return _guid.ToString(); }

    // Builds the run-time interface over a fresh copy of the template and publishes it in
    // `_interface`. Once built it stays: a second call keeps the copy the buttons and the save
    // already hold.
    void Init();
    // The interface Init() publishes, built if need be but not yet published, so its model can be
    // restored from the save before anyone reads it.
    ShopInterface* BuildInterface();
    // A new interface over a new copy of the template, named after this item and carrying its GUID.
    // The item owns the copy for its lifetime.
    std::unique_ptr<ShopInterface> CloneModel();

    // The whole money a level costs: the price curve's value there, truncated towards zero.
    int Price(int level) const;
    double Booster(int level) const;

    void OnLoaded() override { _guid.Validate(); }

  private:
    std::vector<std::unique_ptr<brindle::mvvm::DataModel>> models_;
    std::unique_ptr<ShopInterface> interface_;
};

}  // namespace gravelrun

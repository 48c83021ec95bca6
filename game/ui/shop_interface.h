#pragma once
// Generated from the data model 'shop_item'; edit the model and regenerate
// rather than editing this file:
//   gravelrun-edit generate-interface --model assets/models/shop_item.json --class ShopInterface
//       --namespace gravelrun --out game/ui/shop_interface.h
#include <cstdint>
#include <string>

#include "mvvm/data_model.h"
#include "mvvm/data_model_interface.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class ShopInterface : public brindle::mvvm::DataModelInterface {
  public:
    brindle::mvvm::Property<int32_t> Level;
    brindle::mvvm::Event<> BuyEvent;
    brindle::mvvm::Property<double> Booster;

    ShopInterface() = default;
    explicit ShopInterface(brindle::mvvm::DataModel* model) { SetModel(model); }

    std::string GetSourceGUID() const override { return "54bf5848-0ee6-4854-9755-bfcec14cf0e5"; }
    void CacheMembers() override {
        CacheMember(Level, static_cast<int32_t>(0x13A8FF45));
        CacheMember(BuyEvent, static_cast<int32_t>(0x93DB6975));
        CacheMember(Booster, static_cast<int32_t>(0x3AD98EA9));
    }
};

}  // namespace gravelrun

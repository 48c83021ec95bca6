/*
 * Copies an item's booster into _effect, once on attaching and again on each change notice. While
 * enabled it also watches the item's interface, and a replacement makes it attach afresh to the
 * new Booster member.
 */
#include "game/ui/upgrade_effect.h"

namespace gravelrun {

void UpgradeEffect::OnEnable() {
    if (ShopData* data = _shopData.get()) {
        data->_interface.ValueChanged().Add(this, &UpgradeEffect::OnInterfaceChanged);
        waiting_ = true;
    }
    Attach();
}

void UpgradeEffect::OnDisable() {
    Detach();
    if (waiting_)
        if (ShopData* data = _shopData.get())
            data->_interface.ValueChanged().Remove(this, &UpgradeEffect::OnInterfaceChanged);
    waiting_ = false;
}

void UpgradeEffect::Attach() {
    // Dropping the earlier subscription first means repeated calls never leave two, and a missing
    // item leaves none.
    Detach();
    ShopData* data = _shopData.get();
    ShopInterface* i = data ? data->Interface() : nullptr;
    brindle::mvvm::DataModelProperty<>* booster = i ? i->Booster.Member() : nullptr;
    if (!booster) return;
    booster->VoidValueChanged().Add(this, &UpgradeEffect::Publish);
    listened_ = engine::Ref<brindle::mvvm::DataModelProperty<>>(booster);
    Publish();
}

void UpgradeEffect::Detach() {
    if (brindle::mvvm::DataModelProperty<>* booster = listened_.get())
        booster->VoidValueChanged().Remove(this, &UpgradeEffect::Publish);
    listened_ = {};
}

void UpgradeEffect::Publish() {
    ShopInterface* i = _shopData->Interface();
    if (i && _effect.HasReference()) _effect.SetValue(i->Booster.Value());
}

}  // namespace gravelrun

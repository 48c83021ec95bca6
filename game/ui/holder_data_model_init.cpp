/*
 * Prepares the shop items in two passes. InitItems builds each item's model, registers it with the
 * save, loads it if it is new there and then initialises the item; OnEnable subscribes to the
 * items' buy events, and each purchase invokes the save trigger. listened_ holds the events
 * actually subscribed to, so OnDisable undoes just those even if _controllers has changed since.
 */
#include "game/ui/holder_data_model_init.h"

#include "engine/core/log.h"
#include "saving/data_model_save.h"

namespace gravelrun {

void HolderDataModelInit::InitItems() {
    brindle::saving::DataModelSave* save = _save.get();
    for (const auto& ref : _controllers) {
        ShopData* data = ref.get();
        if (!data) continue;
        brindle::mvvm::DataModel* model = data->BuildInterface()->Model();
        // Restored once, when it joins the save (later runs must not roll a bought level back),
        // and before the buttons see it.
        if (save && save->RuntimeModels().Add(model)) {
            save->LoadModel(model);
        } else if (save && !save->RuntimeModels().Contains(model)) {
            // Reached when the save refused the model. One that is already registered passes
            // silently; a clash is logged and the item goes on unrestored.
            engine::Log::Error("HolderDataModelInit: another model is saved under the GUID " +
                                   model->GUID() + " of shop item '" + data->name() + "'",
                               this);
        }
        // Runs on every pass, with or without a save.
        data->Init();
    }
}

void HolderDataModelInit::OnEnable() {
    // Enabling twice would otherwise subscribe twice and ask for two saves per purchase.
    OnDisable();
    for (const auto& ref : _controllers) {
        ShopData* data = ref.get();
        ShopInterface* i = data ? data->Interface() : nullptr;
        brindle::mvvm::DataModelEvent<>* bought = i ? i->BuyEvent.Member() : nullptr;
        // An item with no interface or buy event at this moment stays unheard until the next
        // enable.
        if (!bought) continue;
        bought->Invoked().Add(this, &HolderDataModelInit::OnBought);
        listened_.emplace_back(bought);
    }
}

void HolderDataModelInit::OnDisable() {
    for (const auto& e : listened_)
        if (brindle::mvvm::DataModelEvent<>* bought = e.get())
            bought->Invoked().Remove(this, &HolderDataModelInit::OnBought);
    listened_.clear();
}

void HolderDataModelInit::OnBought() {
    if (_saveTrigger.HasReference()) _saveTrigger.Invoke();
}

}  // namespace gravelrun

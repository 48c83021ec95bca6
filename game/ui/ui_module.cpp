#include "game/ui/ui_module.h"

#include "engine/core/type_registry.h"
#include "game/ui/shop_interface.h"
#include "mvvm/mvvm_module.h"

namespace gravelrun::ui {

void RegisterTypes(engine::TypeRegistry& reg) {
    brindle::mvvm::RegisterTypes(reg);

    // Stored as a field of a shop item: only its model is kept; the references are refilled from
    // it when read (see the interface's field codec).
    reg.Register<ShopInterface>("gravelrun.ShopInterface", kGameUiAssembly)
        .Field("_model", &ShopInterface::_model);
}

}  // namespace gravelrun::ui

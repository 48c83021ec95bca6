#include "game/ui/ui_module.h"

#include <string>

#include "debug/debug_module.h"
#include "engine/core/type_registry.h"
#include "game/ui/cheat_panel.h"
#include "game/ui/save_when_changed.h"
#include "game/ui/screens_module.h"
#include "game/ui/shop_interface.h"
#include "ui/ui_module.h"

namespace gravelrun::ui {

namespace {

std::string Name(const char* shortName) {
    return std::string("gravelrun.UI.") + shortName;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    brindle::ui::RegisterTypes(reg);
    brindle::debug::RegisterTypes(reg);
    using engine::Component;

    // Stored as a field of a shop item: only its model is kept; the references are refilled from
    // it when read (see the interface's field codec).
    reg.Register<ShopInterface>("gravelrun.ShopInterface", kGameUiAssembly)
        .Field("_model", &ShopInterface::_model);

    reg.Register<CheatPanel, brindle::debug::ContentProvider>(Name("CheatPanel"), kGameUiAssembly)
        .Field("_money", &CheatPanel::_money)
        .Field("_onLevelEnd", &CheatPanel::_onLevelEnd)
        .Field("_isWin", &CheatPanel::_isWin)
        .Method("MoneyBoost", &CheatPanel::MoneyBoost)
        .Method("NextLevel", &CheatPanel::NextLevel)
        .Method("PrevLevel", &CheatPanel::PrevLevel)
        .Method("OnLevelEnd", &CheatPanel::OnLevelEnd);

    reg.Register<SaveWhenChanged, Component>(Name("SaveWhenChanged"), kGameUiAssembly)
        .Field("_watched", &SaveWhenChanged::_watched)
        .Field("_save", &SaveWhenChanged::_save);

    RegisterScreenTypes(reg);
}

}  // namespace gravelrun::ui

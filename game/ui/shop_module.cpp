/*
 * Describes the shop's classes to the type registry, one chained call per type, and holds no state
 * of its own. RegisterTypes in ui_module.cpp calls it last, with the registry it has been filling.
 * A chain starts with the C++ type, its base, the full text name and the assembly name, then ties
 * member names to member pointers.
 */
#include "game/ui/shop_module.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/buy_animation.h"
#include "game/ui/holder_data_model_init.h"
#include "game/ui/shop_base.h"
#include "game/ui/shop_data.h"
#include "game/ui/ui_module.h"
#include "game/ui/upgrade_effect.h"
#include "ui/text_applicator.h"
#include "saving/data_model_save.h"

namespace gravelrun::ui {
namespace {

// Builds the registered name from a short one: "ShopBase" becomes "gravelrun.UI.ShopBase". The
// prefix is spelled out here and not derived from kGameUiAssembly, so changing one leaves the
// other as it was.
std::string Name(const char* shortName) {
    return std::string("gravelrun.UI.") + shortName;
}

}  // namespace

void RegisterShopTypes(engine::TypeRegistry& reg) {
    using engine::Component;
    const char* a = kGameUiAssembly;
    // The quoted names are plain text that the compiler doesn't compare with the members beside
    // them. After a rename in C++ the text has to stay as it was, or content written with the old
    // name no longer matches. The _interface member that UpgradeEffect watches isn't part of this
    // list.
    reg.Register<ShopData, engine::DataAsset>(Name("ShopData"), a)
        .Field("_guid", &ShopData::_guid)
        .Field("_modelSource", &ShopData::_modelSource)
        .Field("MaxLevel", &ShopData::MaxLevel)
        .Field("PriceCurve", &ShopData::PriceCurve)
        .Field("BoosterCurve", &ShopData::BoosterCurve);
    // Registered ahead of ShopSpeed, ShopMoney and ShopControl, which name it as their base. Buy
    // is entered as a method, which makes it reachable by its text name as well as from C++.
    reg.Register<ShopBase, LevelFlowListener>(Name("ShopBase"), a)
        .Field("_showShop", &ShopBase::_showShop)
        .Field("_allVisual", &ShopBase::_allVisual)
        .Field("_hideShop", &ShopBase::_hideShop)
        .Field("_shopData", &ShopBase::_shopData)
        .Field("_money", &ShopBase::_money)
        .Field("_canvasGroup", &ShopBase::_canvasGroup)
        .Field("_noMoneyColor", &ShopBase::_noMoneyColor)
        .Field("_priceBG", &ShopBase::_priceBG)
        .Field("_canvasGroupBG", &ShopBase::_canvasGroupBG)
        .Field("_priceText", &ShopBase::_priceText)
        .Field("_tweenTime", &ShopBase::_tweenTime)
        .Field("_button", &ShopBase::_button)
        .Field("_bounceCurve", &ShopBase::_bounceCurve)
        .Field("_bounceMaxScale", &ShopBase::_bounceMaxScale)
        .Field("_bounceTime", &ShopBase::_bounceTime)
        .Field("_isActive", &ShopBase::_isActive)
        .Field("_levelText", &ShopBase::_levelText)
        .Method("Buy", &ShopBase::Buy);
    // This type and the next two list no members of their own; each entry supplies a distinct name
    // and the link to ShopBase.
    reg.Register<ShopSpeed, ShopBase>(Name("ShopSpeed"), a);
    reg.Register<ShopMoney, ShopBase>(Name("ShopMoney"), a);
    reg.Register<ShopControl, ShopBase>(Name("ShopControl"), a);
    reg.Register<HolderDataModelInit, Component>(Name("HolderDataModelInit"), a)
        .Field("_save", &HolderDataModelInit::_save)
        .Field("_controllers", &HolderDataModelInit::_controllers)
        .Field("_saveTrigger", &HolderDataModelInit::_saveTrigger);
    reg.Register<BuyAnimation, Component>(Name("BuyAnimation"), a)
        .Field("_visual", &BuyAnimation::_visual)
        .Field("_visualBounceTweenCurve", &BuyAnimation::_visualBounceTweenCurve)
        .Field("_visualBounceMaxScale", &BuyAnimation::_visualBounceMaxScale)
        .Field("_visualBounceTime", &BuyAnimation::_visualBounceTime)
        .Field("_startGame", &BuyAnimation::_startGame)
        .Field("_particle", &BuyAnimation::_particle)
        .Field("_speed", &BuyAnimation::_speed)
        .Field("_money", &BuyAnimation::_money)
        .Field("_control", &BuyAnimation::_control)
        .Field("_wheels", &BuyAnimation::_wheels)
        .Field("_player", &BuyAnimation::_player)
        .Field("_fork", &BuyAnimation::_fork)
        .Field("_forkWheel", &BuyAnimation::_forkWheel)
        .Field("_bounceTweenCurve", &BuyAnimation::_bounceTweenCurve)
        .Field("_bounceMaxScale", &BuyAnimation::_bounceMaxScale)
        .Field("_bounceTime", &BuyAnimation::_bounceTime);
    // Only the two references are listed. The subscription state, listened_ and waiting_, is
    // rebuilt by OnEnable and so has no entry.
    reg.Register<UpgradeEffect, Component>(Name("UpgradeEffect"), a)
        .Field("_shopData", &UpgradeEffect::_shopData)
        .Field("_effect", &UpgradeEffect::_effect);
}

}  // namespace gravelrun::ui

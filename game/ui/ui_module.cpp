/*
 * Fills the type registry for the game interface in one pass. The brindle ui and debug modules
 * register first, then come the types listed here, and the screen and shop groups close the
 * sequence. An entry joins a text name to a C++ type, usually with its base, and to the members
 * that can be reached by name. No state is kept between calls: everything goes into the registry
 * passed in.
 */
#include "game/ui/ui_module.h"

#include <string>

#include "debug/debug_module.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/button_response.h"
#include "game/ui/cheat_panel.h"
#include "game/ui/end_panels.h"
#include "game/ui/level_ui.h"
#include "game/ui/money_ui.h"
#include "game/ui/panel.h"
#include "game/ui/publisher_analytics.h"
#include "game/ui/save_when_changed.h"
#include "game/ui/screens_module.h"
#include "game/ui/shop_interface.h"
#include "game/ui/shop_module.h"
#include "game/ui/win_panel.h"
#include "ui/ui_module.h"

namespace gravelrun::ui {

namespace {

// Turns "MoneyUI" into "gravelrun.UI.MoneyUI". ShopInterface doesn't go through here, because its
// full name, "gravelrun.ShopInterface", has no UI part. The anonymous namespace keeps this
// function apart from the one of the same name in shop_module.cpp.
std::string Name(const char* shortName) {
    return std::string("gravelrun.UI.") + shortName;
}

}  // namespace

// The text names form a contract with content files, separate from the C++ identifiers. A class or
// member can be renamed in C++ as long as its quoted name stays the same. A new field needs its
// own line here to be reachable by name.
void RegisterTypes(engine::TypeRegistry& reg) {
    brindle::ui::RegisterTypes(reg);
    // Runs ahead of the CheatPanel entry below, whose base, ContentProvider, comes from the debug
    // namespace.
    brindle::debug::RegisterTypes(reg);
    using engine::Component;

    // Stored as a field of a shop item: only its model is kept; the references are refilled from
    // it when read (see the interface's field codec).
    reg.Register<ShopInterface>("gravelrun.ShopInterface", kGameUiAssembly)
        .Field("_model", &ShopInterface::_model);

    // Besides its fields, the panel exposes four methods by name, OnLevelEnd among them, although
    // _onLevelEnd is also a field: the two names differ only in the underscore and the capital, so
    // take care when editing either.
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
    reg.Register<ButtonResponse, Component>(Name("ButtonResponse"), kGameUiAssembly)
        .Field("_onClick", &ButtonResponse::_onClick);

    reg.Register<LevelIconUI, Component>(Name("LevelIconUI"), kGameUiAssembly)
        .Field("_levelText", &LevelIconUI::_levelText)
        .Field("_levelPrev", &LevelIconUI::_levelPrev)
        .Field("_outline", &LevelIconUI::_outline);
    reg.Register<LevelUI, Component>(Name("LevelUI"), kGameUiAssembly)
        .Field("_canvasGroup", &LevelUI::_canvasGroup)
        .Field("_hidePanel", &LevelUI::_hidePanel)
        .Field("_currentLevelNumber", &LevelUI::_currentLevelNumber)
        .Field("_levelsText", &LevelUI::_levelsText)
        .Field("_levelSprites", &LevelUI::_levelSprites)
        .Field("_levelIcons", &LevelUI::_levelIcons);
    reg.Register<MoneyUI, Component>(Name("MoneyUI"), kGameUiAssembly)
        .Field("_canvasGroup", &MoneyUI::_canvasGroup)
        .Field("_showMoney", &MoneyUI::_showMoney)
        .Field("_hideMoney", &MoneyUI::_hideMoney)
        .Field("_money", &MoneyUI::_money)
        .Field("_moneyText", &MoneyUI::_moneyText)
        .Field("_text", &MoneyUI::_text);

    // Comes before LosePanel and WinPanel, which name Panel as their base. OnButtonClick is
    // virtual, so a call through the pointer registered here on a WinPanel still runs WinPanel's
    // override; that is why the derived entry doesn't list the method again.
    reg.Register<Panel, Component>(Name("Panel"), kGameUiAssembly)
        .Field("_money", &Panel::_money)
        .Field("_award", &Panel::_award)
        .Field("_bonus", &Panel::_bonus)
        .Field("_content", &Panel::_content)
        .Field("_continueButton", &Panel::_continueButton)
        .Field("_continueButtonBounceTweenCurve", &Panel::_continueButtonBounceTweenCurve)
        .Field("_continueButtonBounceMaxScale", &Panel::_continueButtonBounceMaxScale)
        .Field("_continueButtonBounceTime", &Panel::_continueButtonBounceTime)
        .Method("OnButtonClick", &Panel::OnButtonClick)
        .Method("HidePanel", &Panel::HidePanel);
    // Has no members to add; the entry gives the class its own name and ties it to Panel.
    reg.Register<LosePanel, Panel>(Name("LosePanel"), kGameUiAssembly);
    // Lists only what WinPanel adds to Panel. The results of a showing, such as isWin, _lastTotal
    // and _countDone, are left out because ShowPanel and the count-up set them at run time.
    reg.Register<WinPanel, Panel>(Name("WinPanel"), kGameUiAssembly)
        .Field("_loseText", &WinPanel::_loseText)
        .Field("_winText", &WinPanel::_winText)
        .Field("_medal", &WinPanel::_medal)
        .Field("_podium", &WinPanel::_podium)
        .Field("_punchNameText", &WinPanel::_punchNameText)
        .Field("_punchText", &WinPanel::_punchText)
        .Field("_punchedCount", &WinPanel::_punchedCount)
        .Field("_goldNumberText", &WinPanel::_goldNumberText)
        .Field("_goldText", &WinPanel::_goldText)
        .Field("_rateNumberText", &WinPanel::_rateNumberText)
        .Field("_rateText", &WinPanel::_rateText)
        .Field("_rewardText", &WinPanel::_rewardText)
        .Field("_animTime", &WinPanel::_animTime)
        .Field("_rewardUpgrade", &WinPanel::_rewardUpgrade);
    reg.Register<EndPanels, Component>(Name("EndPanels"), kGameUiAssembly)
        .Field("_rate", &EndPanels::_rate)
        .Field("_takeRate", &EndPanels::_takeRate)
        .Field("_speedSetUp", &EndPanels::_speedSetUp)
        .Field("_onLevelEnd", &EndPanels::_onLevelEnd)
        .Field("_hideGamePanel", &EndPanels::_hideGamePanel)
        .Field("_onLevelReloaded", &EndPanels::_onLevelReloaded)
        .Field("_winPanel", &EndPanels::_winPanel)
        .Field("_losePanel", &EndPanels::_losePanel);

    // GamePlayStart is registered by name, so the start of play can be reported by a caller that
    // doesn't know this class.
    reg.Register<PublisherAnalyticsReporter, Component>(Name("PublisherAnalyticsReporter"),
                                                        kGameUiAssembly)
        .Field("_level", &PublisherAnalyticsReporter::_level)
        .Method("GamePlayStart", &PublisherAnalyticsReporter::GamePlayStart);

    // This group and the shop group after it write to the same registry, each from its own
    // function.
    RegisterScreenTypes(reg);
    RegisterShopTypes(reg);
}

}  // namespace gravelrun::ui

#include "race_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/race/autopilot_input.h"
#include "game/race/award.h"
#include "game/race/character.h"
#include "game/race/finish.h"
#include "game/race/rate.h"
#include "game/ui/end_panels.h"
#include "game/ui/level_number.h"
#include "game/ui/panel.h"
#include "game/ui/reload_ui.h"
#include "game/ui/shop_base.h"
#include "game/ui/win_panel.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

namespace {

using brindle::WorldGraphManager;

// Frames after a release for the level flow to start loading before the press counts as lost.
constexpr int kFramesForPressToAct = 3;
// Game seconds a loaded level may take to show its player rider.
constexpr double kPlayerWait = 2.0;

}  // namespace

RaceSession::RaceSession(engine::Runtime& runtime, RaceSessionConfig config, std::FILE* out)
    : runtime_(runtime), config_(config), out_(out) {
    autoPress_ = !config_.windowed || config_.autopilot;
    beforeLoadToken_ = WorldGraphManager::Level().BeforeLoad.Add(
        [this](WorldGraphManager*, brindle::SceneHandle*) { OnBeforeLevelLoad(); });
    afterLoadToken_ = WorldGraphManager::Level().AfterLoad.Add(
        [this](WorldGraphManager*, brindle::SceneHandle*, engine::Scene* scene) {
            OnLevelLoaded(scene);
        });
}

RaceSession::~RaceSession() {
    UnbindLevel();
    WorldGraphManager::Level().BeforeLoad.Remove(beforeLoadToken_);
    WorldGraphManager::Level().AfterLoad.Remove(afterLoadToken_);
}

void RaceSession::Fail(const std::string& message) {
    if (failure_.empty()) failure_ = message;
    engine::Log::Error("RaceSession: " + message);
    runtime_.RequestQuit();
}

void RaceSession::OnBeforeLevelLoad() {
    UnbindLevel();
    levelPending_ = false;
}

void RaceSession::OnLevelLoaded(engine::Scene* scene) {
    levelPath_ = scene ? scene->path() : std::string("(unknown)");
    // A level that did not load has no race to end: say which one, rather than wait for ever.
    if (!scene || scene->loadedWithErrors()) {
        Fail("the level " + levelPath_ + " did not load (details in the log)");
        return;
    }
    // Bound at once, before the level's riders run their first frame, so that the autopilot's
    // first frame is the rider's first frame.
    levelLoadTime_ = engine::Time::time();
    ended_ = false;
    linePending_ = false;
    press_ = Press::None;
    panelSeenAt_ = -1;
    levelPending_ = true;
    shopPending_ = config_.buyPolicy != "none";
    BindLevel();
}

void RaceSession::BindLevel() {
    UnbindLevel();
    Character* player = nullptr;
    for (Character* c : runtime_.FindAll<Character>())
        if (c->IsPlayer) {
            player = c;
            break;
        }
    if (!player) return;  // tried again after the frame
    levelPending_ = false;
    if (!player->_levelEnd.HasReference()) {
        Fail("the player's rider has no level-end event");
        return;
    }
    EndPanels* panels = runtime_.FindFirst<EndPanels>();
    if (!panels) {
        // Only a loop that must press the panels' button cannot go on without them. A scene run
        // on its own (--level demo, which unloads the interface scene) just shows no panel.
        const char* why =
            "no end panels are loaded (the interface scene is missing from the start scenes)";
        levelPending_ = false;
        if (autoPress_ && (config_.races || config_.autopilot))
            Fail(why);
        else
            engine::Log::Warning(std::string("RaceSession: ") + why);
        return;
    }
    endPanels_ = engine::Ref<EndPanels>(panels);
    player_ = engine::Ref<Character>(player);
    award_ = engine::Ref<Award>(player->GetComponentInChildren<Award>(true));
    rate_ = engine::Ref<Rate>(runtime_.FindFirst<Rate>());
    finish_ = engine::Ref<Finish>(runtime_.FindFirst<Finish>());
    startZ_ = player->transform()->position().z;
    std::vector<Character*> bots;
    for (Character* c : runtime_.FindAll<Character>())
        if (!c->IsPlayer) bots.push_back(c);
    stats_.Bind(player, bots);
    levelEnd_ = player->_levelEnd;
    levelEndToken_ = levelEnd_.GenericInvoked().Add([this](bool won) { OnLevelEnd(won); });
    bound_ = true;
    if (config_.autopilot) {
        AutopilotInput* pilot = AutopilotInput::TakeOver(player);
        if (config_.profile) pilot->ApplyProfile(*config_.profile);
    }
}

void RaceSession::UnbindLevel() {
    if (!bound_) return;
    bound_ = false;
    stats_.Unbind();
    if (levelEnd_.HasReference()) levelEnd_.GenericInvoked().Remove(levelEndToken_);
    levelEnd_ = {};
    player_ = {};
    rate_ = {};
    finish_ = {};
    award_ = {};
}

int RaceSession::Place() const {
    const Rate* r = rate_.get();
    return r && r->_rate.HasReference() ? r->_rate.Value() : 0;
}

int RaceSession::Bonus() const {
    const Finish* f = finish_.get();
    return f && f->_bonus.HasReference() ? f->_bonus.Value() : 1;
}

int RaceSession::Awards() const {
    const Award* a = award_.get();
    return a && a->_punchedCount.HasReference() ? a->_punchedCount.Value() : 0;
}

float RaceSession::Progress() const {
    const Character* p = player_.get();
    const Finish* f = finish_.get();
    if (!p || !f) return 0;
    const float length = f->transform()->position().z - startZ_;
    if (length <= 0) return 0;
    return std::clamp((p->transform()->position().z - startZ_) / length, 0.0f, 1.0f);
}

std::string RaceSession::SceneName() const {
    // "scenes/level4.json" -> "level4": the level as its description names it.
    std::string name = levelPath_.substr(levelPath_.find_last_of('/') + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    for (char& c : name)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return name;
}

int RaceSession::LevelNumber() const {
    WorldGraphManager* m = WorldGraphManager::CurrentManager();
    if (!m) return 0;
    try {
        return ShownLevelNumber(m->_references.CurrentLevelNumber.Value());
    } catch (const std::exception&) {
        return 0;
    }
}

void RaceSession::OnLevelEnd(bool won) {
    // One end per race: a crash in the seconds between the finish line and the win does not
    // make a second one (the end panels count only the first, too).
    if (ended_) return;
    ended_ = true;
    linePending_ = true;
    reloadsInARow_ = 0;
    won_ = won;
    endPlace_ = Place();
    endSeconds_ = engine::Time::time() - levelLoadTime_;
    endProgress_ = Progress();
    endStats_ = stats_.Finish();
    const Character* rider = player_.get();
    const AutopilotInput* pilot = rider ? rider->GetComponent<AutopilotInput>() : nullptr;
    endForks_ = pilot ? pilot->ForkPasses() : std::vector<AutopilotInput::ForkPass>();
    ++raceEnds_;
}

void RaceSession::PrintRaceEnd() {
    linePending_ = false;
    const EndPanels* panels = endPanels_.get();
    const WinPanel* win = panels ? dynamic_cast<const WinPanel*>(panels->_winPanel.get()) : nullptr;
    const bool paid = won_ && win && win->IsShown();
    const long long reward = paid ? static_cast<long long>(win->lastTotal()) : 0;
    const long long money = win && win->_money.HasReference() ? win->_money.Value() : 0;
    // The place that counted: frozen at the finish, the standing at the moment of a crash.
    const int place = panels && panels->_panelShowed ? panels->_fixedRate : endPlace_;
    std::fprintf(out_,
                 "{\"event\":\"race_end\",\"level\":%d,\"place\":%d,\"result\":\"%s\",\"bonus\":%d,"
                 "\"awards\":%d,\"reward\":%lld,\"money\":%lld,\"time\":%.2f}\n",
                 LevelNumber(), place, won_ ? "win" : "lose", Bonus(), Awards(), reward, money,
                 endSeconds_);
    // Where a crash ended the race, for tools that map the crashes along each track.
    if (!won_ && endProgress_ < 1)
        std::fprintf(out_, "{\"event\":\"crash\",\"level\":%d,\"progress\":%.3f}\n", LevelNumber(),
                     endProgress_);
    // Each fork the rider reached: its branch, the seconds from the divider's nose to its tail,
    // or a crash between them.
    for (size_t i = 0; i < endForks_.size(); ++i) {
        const AutopilotInput::ForkPass& f = endForks_[i];
        if (f.entered < 0) continue;
        const bool through = f.left >= 0;
        std::fprintf(out_,
                     "{\"event\":\"fork\",\"level\":%d,\"fork\":%zu,\"branch\":\"%s\","
                     "\"through\":%s,\"time\":%.2f,\"crash\":%s}\n",
                     LevelNumber(), i, f.fast ? "fast" : "safe", through ? "true" : "false",
                     through ? f.left - f.entered : 0.0, !through && !won_ ? "true" : "false");
    }
    std::fprintf(
        out_,
        "{\"event\":\"race_stats\",\"level\":%d,\"scene\":\"%s\",\"bots\":%d,\"bots_ahead\":%d,"
        "\"bot_crashes\":%d,\"early_bot_crashes\":%d,\"overtakes\":%d}\n",
        LevelNumber(), SceneName().c_str(), endStats_.bots, endStats_.botsAhead,
        endStats_.botCrashes, endStats_.earlyBotCrashes, endStats_.overtakes);
    std::fflush(out_);
    if (config_.races && raceEnds_ >= *config_.races) runtime_.RequestQuit();
}

namespace {

// "speed" for the item "ShopSpeed": the name purchase lines and buying policies use.
std::string ItemName(const ShopBase& shop) {
    std::string name = shop._shopData ? shop._shopData->name() : std::string();
    if (name.rfind("Shop", 0) == 0) name = name.substr(4);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

void RaceSession::BuyUpgrades() {
    const std::vector<ShopBase*> shops = runtime_.FindAll<ShopBase>();
    const bool speedOnly = config_.buyPolicy == "speed";
    // Each purchase raises a price and pays something, so this ends; the bound is a safeguard.
    for (int round = 0; round < 1000; ++round) {
        ShopBase* cheapest = nullptr;
        for (ShopBase* shop : shops) {
            engine::Button* button = shop->PressButton();
            if (!shop->Ready() || shop->AtMaxLevel() || !button || !button->IsInteractable())
                continue;
            if (speedOnly && ItemName(*shop) != "speed") continue;
            if (!shop->_money.HasReference() || shop->_money.Value() < shop->CurrentPrice())
                continue;
            if (!cheapest || shop->CurrentPrice() < cheapest->CurrentPrice()) cheapest = shop;
        }
        if (!cheapest) return;
        const int price = cheapest->CurrentPrice();
        const int level = cheapest->Level();
        cheapest->PressButton()->Press();
        if (cheapest->Level() == level) return;  // the press bought nothing: stop, do not spin
        std::fprintf(out_,
                     "{\"event\":\"purchase\",\"item\":\"%s\",\"level\":%d,\"price\":%d,"
                     "\"money\":%d}\n",
                     ItemName(*cheapest).c_str(), cheapest->Level(), price,
                     cheapest->_money.Value());
        std::fflush(out_);
    }
}

void RaceSession::ContinuePress() {
    if (press_ == Press::Down) {
        // The press went down at the start of this frame; it is released at the next one.
        engine::InputInjector::PointerUp(pressAt_);
        press_ = Press::Up;
        framesSinceRelease_ = 0;
        return;
    }
    if (WorldGraphManager::IsLoading()) return;
    if (++framesSinceRelease_ > kFramesForPressToAct)
        Fail(std::string("pressing the ") + pressing_ + " loaded no level");
}

void RaceSession::PressAt(engine::Button* button, const char* what) {
    if (engine::Input::GetMouseButton(0)) {
        // A finger still down from the race (a recorded input) is lifted first, so that the
        // press below begins a new one.
        engine::InputInjector::PointerUp(engine::Input::mousePosition());
        return;
    }
    const engine::RectTransform* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) {
        Fail(std::string("the ") + what + " has no rectangle to press");
        return;
    }
    // Laid out by the frame that showed it: the button's place on screen is known.
    const engine::Rect r = rect->screenRect();
    pressAt_ = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    engine::InputInjector::PointerMove(pressAt_);
    engine::InputInjector::PointerDown(pressAt_);
    press_ = Press::Down;
    pressing_ = what;
}

void RaceSession::PressShownButton() {
    EndPanels* panels = endPanels_.get();
    if (!panels) return;
    Panel* panel = panels->ShownPanel();
    engine::Button* button = panel ? panel->ContinueButton() : nullptr;
    if (!button || !button->IsInteractable()) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (panelSeenAt_ < 0) panelSeenAt_ = now;
    if (config_.windowed && now - panelSeenAt_ < config_.windowedPressDelay) return;
    PressAt(button, "end panel's button");
}

void RaceSession::GiveUpRace() {
    const Character* player = player_.get();
    const engine::Vector3 at = player ? player->transform()->position() : engine::Vector3(0);
    if (reloadsInARow_ >= config_.maxReloadsInARow) {
        char where[96];
        std::snprintf(where, sizeof where, "(%.1f, %.1f, %.1f)", at.x, at.y, at.z);
        Fail("the rider stayed stuck on level " + std::to_string(LevelNumber()) + " at " + where +
             " through " + std::to_string(reloadsInARow_) + " reloads in a row");
        return;
    }
    ReloadUI* reload = runtime_.FindFirst<ReloadUI>();
    engine::Button* button = reload ? reload->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->IsInteractable()) {
        Fail("the rider is stuck and the reload button cannot be pressed");
        return;
    }
    ++reloadsInARow_;
    const AutopilotInput* pilot = player ? player->GetComponent<AutopilotInput>() : nullptr;
    std::fprintf(out_,
                 "{\"event\":\"reload\",\"level\":%d,\"progress\":%.3f,\"stuck_for\":%.1f,"
                 "\"in_a_row\":%d,\"x\":%.1f,\"y\":%.1f,\"z\":%.1f}\n",
                 LevelNumber(), Progress(), pilot ? pilot->NoProgressFor() : 0.0f, reloadsInARow_,
                 at.x, at.y, at.z);
    std::fflush(out_);
    PressAt(button, "reload button");
}

void RaceSession::AfterFrame() {
    if (runtime_.quitRequested()) return;
    if (levelPending_) BindLevel();
    if (levelPending_ && engine::Time::time() - levelLoadTime_ > kPlayerWait) {
        Fail("the level " + levelPath_ + " has no player rider");
        return;
    }
    // After the frame that loaded the level (the buttons have had their reveal check) and before
    // the riders' first frame, so before the race can start.
    if (shopPending_ && !levelPending_) {
        shopPending_ = false;
        BuyUpgrades();
    }
    if (linePending_) PrintRaceEnd();
    if (runtime_.quitRequested()) return;
    if (press_ != Press::None) {
        ContinuePress();
        return;
    }
    if (ended_) {
        if (autoPress_) PressShownButton();
        return;
    }
    if (bound_) stats_.Watch(engine::Time::time());
    if (bound_ && config_.autopilot && autoPress_) {
        const Character* player = player_.get();
        const AutopilotInput* pilot = player ? player->GetComponent<AutopilotInput>() : nullptr;
        if (pilot && pilot->WantsReload()) {
            GiveUpRace();
            return;
        }
    }
    if (bound_ && engine::Time::time() - levelLoadTime_ > config_.raceTimeLimit)
        Fail("the race did not end within " +
             std::to_string(static_cast<int>(config_.raceTimeLimit)) + " game seconds");
}

}  // namespace gravelrun

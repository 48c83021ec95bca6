#include "race_session.h"

#include <cstdio>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/overlay.h"
#include "game/race/autopilot_input.h"
#include "game/race/award.h"
#include "game/race/character.h"
#include "game/race/finish.h"
#include "game/race/rate.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

namespace {

using brindle::WorldGraphManager;

// A top-ten place moves the player on to the next level.
constexpr int kLastPassingPlace = 10;

}  // namespace

RaceSession::RaceSession(engine::Runtime& runtime, RaceSessionConfig config, std::FILE* out)
    : runtime_(runtime), config_(config), out_(out) {
    beforeLoadToken_ = WorldGraphManager::Level().BeforeLoad.Add(
        [this](WorldGraphManager*, brindle::SceneHandle*) { OnBeforeLevelLoad(); });
    afterLoadToken_ = WorldGraphManager::Level().AfterLoad.Add(
        [this](WorldGraphManager*, brindle::SceneHandle*, engine::Scene*) { OnLevelLoaded(); });
    if (config_.windowed)
        overlayToken_ =
            runtime_.AddPhaseCallback(engine::Phase::AfterLateUpdate, [this] { DrawOverlay(); });
}

RaceSession::~RaceSession() {
    UnbindLevel();
    WorldGraphManager::Level().BeforeLoad.Remove(beforeLoadToken_);
    WorldGraphManager::Level().AfterLoad.Remove(afterLoadToken_);
    if (config_.windowed)
        runtime_.RemovePhaseCallback(engine::Phase::AfterLateUpdate, overlayToken_);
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

void RaceSession::OnLevelLoaded() {
    // Bound at once, before the level's riders run their first frame, so that the autopilot's
    // first frame is the rider's first frame.
    levelLoadTime_ = engine::Time::time();
    ended_ = false;
    goOnAsked_ = false;
    levelPending_ = true;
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
    player_ = engine::Ref<Character>(player);
    award_ = engine::Ref<Award>(player->GetComponentInChildren<Award>(true));
    rate_ = engine::Ref<Rate>(runtime_.FindFirst<Rate>());
    finish_ = engine::Ref<Finish>(runtime_.FindFirst<Finish>());
    levelEnd_ = player->_levelEnd;
    levelEndToken_ = levelEnd_.GenericInvoked().Add([this](bool won) { OnLevelEnd(won); });
    bound_ = true;
    if (config_.autopilot) AutopilotInput::TakeOver(player);
}

void RaceSession::UnbindLevel() {
    if (!bound_) return;
    bound_ = false;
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

int RaceSession::LevelNumber() const {
    // The level as the player counts it: one more than the levels completed before it loaded.
    WorldGraphManager* m = WorldGraphManager::CurrentManager();
    if (!m) return 0;
    try {
        return m->_references.CurrentLevelNumber.Value() + 1;
    } catch (const std::exception&) {
        return 0;
    }
}

void RaceSession::OnLevelEnd(bool won) {
    // One end per race: a crash in the seconds between the finish line and the win does not
    // make a second one.
    if (ended_) return;
    ended_ = true;
    won_ = won;
    endPlace_ = Place();
    ++raceEnds_;
    const double seconds = engine::Time::time() - levelLoadTime_;
    std::fprintf(out_,
                 "{\"event\":\"race_end\",\"level\":%d,\"place\":%d,\"result\":\"%s\",\"bonus\":%d,"
                 "\"awards\":%d,\"reward\":0,\"money\":0,\"time\":%.2f}\n",
                 LevelNumber(), endPlace_, won ? "win" : "lose", Bonus(), Awards(), seconds);
    std::fflush(out_);
    if (config_.races && raceEnds_ >= *config_.races) runtime_.RequestQuit();
    // Headless, the end panel's button is pressed at once.
    if (!config_.windowed) goOnAsked_ = true;
}

void RaceSession::GoOn() {
    ended_ = false;
    goOnAsked_ = false;
    try {
        if (won_ && endPlace_ <= kLastPassingPlace) {
            WorldGraphManager::TryCompleteLevel();
            WorldGraphManager::TryLoadNextLevel();
        } else {
            WorldGraphManager::TryReloadLevel();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    if (!WorldGraphManager::IsLoading()) Fail("the level flow loaded no level after the race");
}

void RaceSession::AfterFrame() {
    if (runtime_.quitRequested()) return;
    if (levelPending_) BindLevel();
    if (ended_) {
        if (goOnAsked_) GoOn();
        return;
    }
    if (bound_ && engine::Time::time() - levelLoadTime_ > config_.raceTimeLimit)
        Fail("the race did not end within " +
             std::to_string(static_cast<int>(config_.raceTimeLimit)) + " game seconds");
}

void RaceSession::DrawOverlay() {
    if (!bound_) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Formatted into fixed buffers: the overlay is drawn every frame and must not allocate.
    char line[96];
    if (!ended_) {
        std::snprintf(line, sizeof line, "<b>Place %d</b>", Place());
        engine::Overlay::Label({16, 12, 220, 36}, line, 26);
        std::snprintf(line, sizeof line, "Awards %d", Awards());
        engine::Overlay::Label({16, 48, 220, 28}, line, 20);
        return;
    }
    const bool passed = won_ && endPlace_ <= kLastPassingPlace;
    if (won_)
        std::snprintf(line, sizeof line, "<b>%s in place %d</b>",
                      passed ? "Finished" : "Finished, but", endPlace_);
    else
        std::snprintf(line, sizeof line, "<b>Crashed</b>");
    engine::Overlay::Label({w * 0.5f - 200, h * 0.35f, 400, 44}, line, 30);
    if (won_)
        std::snprintf(line, sizeof line, "Bonus x%d   Awards %d", Bonus(), Awards());
    else
        std::snprintf(line, sizeof line, "Awards %d", Awards());
    engine::Overlay::Label({w * 0.5f - 200, h * 0.35f + 48, 400, 30}, line, 22);
    const bool clicked = engine::Overlay::Button({w * 0.5f - 110, h * 0.35f + 96, 220, 48},
                                                 passed ? "Next level" : "Try again", 22);
    if (clicked || engine::Input::anyKeyDown()) goOnAsked_ = true;
}

}  // namespace gravelrun

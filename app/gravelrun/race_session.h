#pragma once
// The game's race loop seen from outside: at every race end (the race model's level-end event) it
// prints the race-end line with what the end panel paid and the money in the wallet, a line for
// each fork the autopilot rode, then the race-stats line with what the bots did (crashes,
// overtakes, those ahead at the end), and when no person is there to do it (headless, or the
// autopilot in a window) it presses the shown end panel's button through the interface, as a click
// would. It also puts the autopilot on the player of each level when asked to, and stops the
// program after a given number of race ends, or with one line naming a level that does not load.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"
#include "game/race/autopilot_input.h"
#include "mvvm/member_references.h"
#include "race_stats.h"

namespace engine {
class Button;
class Runtime;
class Scene;
}  // namespace engine

namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class Character;
class Rate;
class Finish;
class Award;
class EndPanels;
class AutopilotProfile;

struct RaceSessionConfig {
    std::optional<int> races;  // quit after this many race ends
    bool autopilot = false;
    // How the autopilot rides (its own defaults when none).
    const AutopilotProfile* profile = nullptr;
    // Before each race, through the shop's buttons: "cheapest" buys the cheapest upgrade the
    // money covers until none is, "speed" the speed upgrade only, "none" nothing. Every purchase
    // prints a purchase line.
    std::string buyPolicy = "none";
    bool windowed = false;
    // A level that runs this long in game seconds without a race end stops the program.
    double raceTimeLimit = 900;
    // The autopilot gives a race it is stuck in up through the reload button; stuck again after
    // this many reloads in a row (no race end between them), it stops the program.
    int maxReloadsInARow = 5;
    // In a window the autopilot leaves the end panel up this long (real seconds) before it
    // presses the button, so that a person watching sees the reward count up.
    double windowedPressDelay = 5;
};

class RaceSession {
  public:
    RaceSession(engine::Runtime& runtime, RaceSessionConfig config, std::FILE* out);
    ~RaceSession();
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    // Between frames: binds a newly loaded level, prints the line of a race that ended in this
    // frame, and presses the end panel's button when no person is there to.
    void AfterFrame();

    int raceEnds() const { return raceEnds_; }
    // A level with its player rider is bound (from the frame after it loaded).
    bool levelBound() const { return bound_; }
    // Set when the loop cannot go on (no level flow, a level without a player, no end panels, a
    // race that never ends, a button that does nothing); the program then quits with it.
    const std::string& failure() const { return failure_; }

  private:
    enum class Press { None, Down, Up };

    void OnBeforeLevelLoad();
    void OnLevelLoaded(engine::Scene* scene);
    void BindLevel();
    void UnbindLevel();
    void OnLevelEnd(bool won);
    void BuyUpgrades();
    void PrintRaceEnd();
    void PressShownButton();
    void GiveUpRace();
    // Presses a button by a pointer press at its place on screen; the press must load a level.
    void PressAt(engine::Button* button, const char* what);
    void ContinuePress();
    void Fail(const std::string& message);
    int Place() const;
    int Bonus() const;
    int Awards() const;
    int LevelNumber() const;
    std::string SceneName() const;
    float Progress() const;

    engine::Runtime& runtime_;
    RaceSessionConfig config_;
    std::FILE* out_;
    bool autoPress_ = false;
    engine::ListenerToken beforeLoadToken_, afterLoadToken_, levelEndToken_;

    // The level being raced.
    bool levelPending_ = false;
    std::string levelPath_;
    bool shopPending_ = false;
    bool bound_ = false;
    double levelLoadTime_ = 0;
    brindle::mvvm::Event<bool> levelEnd_;
    engine::Ref<Character> player_;
    engine::Ref<Rate> rate_;
    engine::Ref<Finish> finish_;
    engine::Ref<Award> award_;
    engine::Ref<EndPanels> endPanels_;

    // The race end: its line waits for the end of the frame, so that the end panel has paid.
    bool ended_ = false;
    bool linePending_ = false;
    bool won_ = false;
    int endPlace_ = 0;
    double endSeconds_ = 0;
    // Along the track (z): where the player started, and how far it came by the race end (0 at
    // the start, 1 at the finish line).
    float startZ_ = 0;
    float endProgress_ = 0;
    // The bots of the race, watched every frame until its end.
    RaceStats stats_{5.0};
    RaceStatsFigures endStats_;
    // The autopilot's forks as the race ended.
    std::vector<AutopilotInput::ForkPass> endForks_;

    // The press of the shown panel's button.
    Press press_ = Press::None;
    double panelSeenAt_ = -1;
    engine::Vector2 pressAt_{0};
    int framesSinceRelease_ = 0;
    const char* pressing_ = "";
    int reloadsInARow_ = 0;

    int raceEnds_ = 0;
    std::string failure_;
};

}  // namespace gravelrun

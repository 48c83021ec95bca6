#pragma once
// The game's race loop until the meta-game screens exist: at every race end (the race model's
// level-end event) it prints the race-end line, shows a small result overlay in a window, and goes
// on the way the end panel's button will: after a win in the top ten the level is completed and the
// next one loaded, otherwise the level is played again. It also puts the autopilot on the player
// of each level when asked to, and stops the program after a given number of race ends.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/callback_list.h"
#include "mvvm/member_references.h"

namespace engine {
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

struct RaceSessionConfig {
    std::optional<int> races;  // quit after this many race ends
    bool autopilot = false;
    bool windowed = false;
    // A level that runs this long in game seconds without a race end stops the program.
    double raceTimeLimit = 900;
};

class RaceSession {
  public:
    RaceSession(engine::Runtime& runtime, RaceSessionConfig config, std::FILE* out);
    ~RaceSession();
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    // Between frames: binds a newly loaded level, and after a race end takes the step the end
    // panel's button would take once it may go on (at once headless, on a key or click in a
    // window).
    void AfterFrame();

    int raceEnds() const { return raceEnds_; }
    // Set when the loop cannot go on (no level flow, a level without a player, a race that never
    // ends); the program then quits with this message.
    const std::string& failure() const { return failure_; }

  private:
    void OnBeforeLevelLoad();
    void OnLevelLoaded();
    void BindLevel();
    void UnbindLevel();
    void OnLevelEnd(bool won);
    void GoOn();
    void Fail(const std::string& message);
    void DrawOverlay();
    int Place() const;
    int Bonus() const;
    int Awards() const;
    int LevelNumber() const;

    engine::Runtime& runtime_;
    RaceSessionConfig config_;
    std::FILE* out_;
    engine::ListenerToken beforeLoadToken_, afterLoadToken_, overlayToken_, levelEndToken_;

    // The level being raced.
    bool levelPending_ = false;
    bool bound_ = false;
    double levelLoadTime_ = 0;
    brindle::mvvm::Event<bool> levelEnd_;
    engine::Ref<Character> player_;
    engine::Ref<Rate> rate_;
    engine::Ref<Finish> finish_;
    engine::Ref<Award> award_;

    // The race end waiting for the step to go on.
    bool ended_ = false;
    bool won_ = false;
    int endPlace_ = 0;
    bool goOnAsked_ = false;

    int raceEnds_ = 0;
    std::string failure_;
};

}  // namespace gravelrun

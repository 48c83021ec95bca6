#pragma once
// The race heard: the player's engine hum, whose pitch and volume follow the player's speed (so
// boosting is heard rising), the rumble of gravel and wood under the tyres, and one-shot clips for
// the race's cues and its end, played through the sound player. It lives in the interface scene
// and finds each level's player through the race model.
#include <array>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "game/race/race_cues.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class RaceSounds : public LevelFlowListener {
  public:
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _player;  // the player's Character
    brindle::mvvm::Event<> _raceStart;
    brindle::mvvm::Event<bool> _levelEnd;
    engine::Ref<engine::AudioSource> _engine;   // looping hum
    engine::Ref<engine::AudioSource> _surface;  // gravel and wood rumble
    float _idlePitch = 0.7f;  // the hum at a standstill and at the rider's top speed
    float _topPitch = 1.5f;
    float _idleVolume = 0.25f;
    float _topVolume = 0.7f;
    std::string _gravelClip;
    std::string _woodClip;
    std::string _trampolineClip;
    std::string _crashClip;
    std::string _knockOverClip;
    std::string _bonusBlockClip;
    std::string _wallClip;
    std::string _winClip;
    std::string _loseClip;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // A level that goes (a reload in the race, the next level) takes its engine and tyres along.
    void BeforeLevelLoad() override { StopLoops(); }
    void StopLoops();
    void OnCue(RaceCue cue);
    void OnRaceStart();
    void OnLevelEnd(bool won);
    void PlaySurface(const std::string& clip);
};

}  // namespace gravelrun

/*
 * Turns race events into sound. The engine hum and the surface rumble have their own audio
 * sources, so they can be stopped and retuned, while one-shot clips go through AudioController.
 * The race start begins the hum, Update bends it with the player's speed, and a crash silences it.
 * StopLoops ends both at the level's end, before a level load and on disable.
 */
#include "game/ui/race_sounds.h"

#include <algorithm>

#include "game/race/character.h"
#include "game/ui/audio_controller.h"

namespace gravelrun {

void RaceSounds::OnEnable() {
    ListenToLevelLoads(true);
    RaceCues::Raised().Add(this, &RaceSounds::OnCue);
    if (_raceStart.HasReference()) _raceStart.Invoked().Add(this, &RaceSounds::OnRaceStart);
    if (_levelEnd.HasReference()) _levelEnd.GenericInvoked().Add(this, &RaceSounds::OnLevelEnd);
}

void RaceSounds::OnDisable() {
    ListenToLevelLoads(false);
    RaceCues::Raised().Remove(this, &RaceSounds::OnCue);
    if (_raceStart.HasReference()) _raceStart.Invoked().Remove(this, &RaceSounds::OnRaceStart);
    if (_levelEnd.HasReference()) _levelEnd.GenericInvoked().Remove(this, &RaceSounds::OnLevelEnd);
    // With the listeners gone, no later event would stop a hum still playing.
    StopLoops();
}

void RaceSounds::StopLoops() {
    if (engine::AudioSource* hum = _engine.get()) hum->Stop();
    if (engine::AudioSource* surface = _surface.get()) surface->Stop();
}

void RaceSounds::Update() {
    engine::AudioSource* hum = _engine.get();
    if (!hum || !hum->isPlaying()) return;
    const Character* player = nullptr;
    if (_player.HasReference()) player = dynamic_cast<const Character*>(_player.Value().get());
    float t = 0;
    // A missing player or a limit of 0 leaves t at 0, the idle hum, and avoids a division by zero.
    // At half the limit t is 0.5, so the default fields give pitch 0.7 + 0.8 * 0.5 = 1.1 and
    // volume 0.475.
    if (player && player->SpeedLimit() > 0)
        t = std::clamp(player->CurrentSpeed() / player->SpeedLimit(), 0.0f, 1.0f);
    hum->set_pitch(_idlePitch + (_topPitch - _idlePitch) * t);
    hum->set_volume(_idleVolume + (_topVolume - _idleVolume) * t);
}

void RaceSounds::OnRaceStart() {
    // A repeated start event leaves a running hum alone.
    if (engine::AudioSource* hum = _engine.get(); hum && !hum->isPlaying()) hum->Play();
}

void RaceSounds::OnLevelEnd(bool won) {
    StopLoops();
    AudioController::Play(won ? _winClip : _loseClip);
}

void RaceSounds::PlaySurface(const std::string& clip) {
    engine::AudioSource* surface = _surface.get();
    AudioController* controller = AudioController::Instance();
    if (!surface || !controller) return;
    // A rumble already going on the same surface just goes on.
    if (surface->isPlaying() && surface->clip() == controller->Clip(clip)) return;
    // Going from gravel to wood gets here because the clips differ; the source needs the new clip
    // before it plays.
    surface->set_clip(controller->Clip(clip));
    surface->Play();
}

void RaceSounds::OnCue(RaceCue cue) {
    switch (cue) {
        case RaceCue::Gravel:
            PlaySurface(_gravelClip);
            return;
        case RaceCue::Wood:
            PlaySurface(_woodClip);
            return;
        case RaceCue::Trampoline:
            AudioController::Play(_trampolineClip);
            return;
        case RaceCue::Crash:
            // The rumble is not stopped here, just the hum.
            if (engine::AudioSource* hum = _engine.get()) hum->Stop();
            AudioController::Play(_crashClip);
            return;
        case RaceCue::KnockOver:
            AudioController::Play(_knockOverClip);
            return;
        case RaceCue::BonusBlock:
            AudioController::Play(_bonusBlockClip);
            return;
        case RaceCue::WallHit:
            AudioController::Play(_wallClip);
            return;
    }
}

}  // namespace gravelrun

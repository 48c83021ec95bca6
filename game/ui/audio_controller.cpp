/*
 * Ties the `_audio` switch to the mixer's mute state and the button image, and plays clips by file
 * path. Toggle and outside changes to the property both end in ShowState, so sound and image
 * follow the same value. The static Play finds the scene's controller, gets the clip from its
 * cache and hands it to SoundPlay.
 */
#include "game/ui/audio_controller.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "game/race/tap_tic.h"

namespace gravelrun {

void AudioController::OnCreate() {
    // The base version claims the static instance, which this override would otherwise skip.
    SceneSingleton<AudioController>::OnCreate();
    // Its own generator, seeded from the program seed without drawing from the shared sequence:
    // sounds never change what the race's generators give.
    pitchRandom_.seed(static_cast<uint32_t>(engine::Random::programSeed().value_or(0) ^ 0x5eedu));
}

void AudioController::OnEnable() {
    _audio.VoidValueChanged().Add(this, &AudioController::OnAudioChanged);
    ShowState();
}

void AudioController::OnDisable() {
    if (_audio.HasReference())
        _audio.VoidValueChanged().Remove(this, &AudioController::OnAudioChanged);
}

void AudioController::ShowState() {
    const bool on = _audio.Value();
    engine::AudioMixer::SetMuted(!on);
    if (engine::Image* image = _audioImage.get()) image->set_sprite(on ? _on.get() : _off.get());
}

void AudioController::Toggle() {
    _audio.SetValue(!_audio.Value());
    ShowState();
    if (TapTic* service = TapTic::Instance()) service->Do(HapticType::LightImpact);
}

// Each call overwrites the clip and pitch of the one shared source. A missing source throws,
// unlike a missing controller or clip in Play, which is ignored.
void AudioController::SoundPlay(const engine::AudioClipPtr& clip) {
    engine::AudioSource* source = _audioSource.get();
    if (!source) throw std::runtime_error("AudioController: _audioSource is not set");
    source->set_clip(clip);
    source->set_pitch(engine::RandomFloatClosed(pitchRandom_, _minPitch, _maxPitch));
    source->Play();
}

engine::AudioClipPtr AudioController::Clip(const std::string& path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second;
    std::string full = path;
    if (engine::Runtime* rt = engine::Runtime::Current())
        full = rt->config().assetsRoot + "/" + path;
    std::string why;
    engine::AudioClipPtr clip = engine::AudioClip::LoadWav(full, &why);
    if (!clip) engine::Log::Error("AudioController: " + why, this);
    // A null clip is stored as well, so an unreadable file is tried only once. The key is the path
    // as passed, without the assets root.
    clips_.emplace(path, clip);
    return clip;
}

void AudioController::Play(const std::string& path) {
    AudioController* controller = Instance();
    if (!controller) return;
    if (engine::AudioClipPtr clip = controller->Clip(path)) controller->SoundPlay(clip);
}

}  // namespace gravelrun

#pragma once
// The sound switch and the game's sound player. The switch's state mutes the mixer, so with sound
// off nothing is heard, whoever plays; SoundPlay plays a clip on the controller's audio source at
// a slightly varied pitch. Clips named by file are loaded once and kept.
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "game/race/scene_singleton.h"
#include "mvvm/member_references.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace gravelrun {

class AudioController : public SceneSingleton<AudioController> {
  public:
    brindle::mvvm::Property<bool> _audio;
    engine::Ref<engine::Image> _audioImage;
    engine::Ref<engine::Sprite> _on;
    engine::Ref<engine::Sprite> _off;
    engine::Ref<engine::AudioSource> _audioSource;
    // The range SoundPlay varies the pitch in, ends included.
    float _minPitch = 0.8f;
    float _maxPitch = 1.2f;

    void Toggle();
    void SoundPlay(const engine::AudioClipPtr& clip);
    // The clip of a WAV file under the assets folder (null, logged once, when it cannot be read).
    engine::AudioClipPtr Clip(const std::string& path);
    // Plays a clip by file through the scene's controller; nothing without one.
    static void Play(const std::string& path);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowState();
    void OnAudioChanged() { ShowState(); }

    std::unordered_map<std::string, engine::AudioClipPtr> clips_;
    std::mt19937 pitchRandom_;
};

}  // namespace gravelrun

#pragma once
// Sound: clips from WAV files, audio sources that play them with a pitch and a volume, and a small
// mixer on the platform's audio device. Without a device (SDL's dummy driver in CI, or none at
// all) the mixer is silent but keeps time, so sources still finish playing when they should.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// Samples as the mixer plays them: interleaved stereo floats at the mixer's rate.
class AudioClip {
  public:
    // Null with the reason in `error` when the file is missing or not a WAV the platform reads.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path,
                                              std::string* error = nullptr);
    // A clip from stereo samples at the mixer rate (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> stereo, std::string name);

    const std::string& name() const { return name_; }
    int frames() const { return static_cast<int>(samples_.size() / 2); }
    float length() const;  // seconds at pitch 1
    const std::vector<float>& samples() const { return samples_; }

  private:
    std::string name_;
    std::vector<float> samples_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioMixer {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kVoices = 32;

    // Opens the audio device on first use; false (and silent from then on) when there is none.
    static bool Open();
    // From now on plays silently without asking for a device (headless runs).
    static void OpenSilent();
    static void Close();
    static bool hasDevice();
    // Starts a voice; -1 when every voice is busy.
    static int Play(AudioClipPtr clip, float volume, float pitch, bool loop);
    static void Stop(int voice);
    static void SetVolume(int voice, float volume);
    static void SetPitch(int voice, float pitch);
    static bool IsPlaying(int voice);
    static double Position(int voice);  // frames into the clip
    // Without a device: advances every voice by `seconds` (the frame loop calls this).
    static void AdvanceSilently(double seconds);
    // Mixes `frames` stereo frames into `out` (the device callback; also used by tests).
    static void Mix(float* out, int frames);
    static float masterVolume;
    // Silences every voice (they keep playing, unheard) until unmuted: the game's sound switch.
    static void SetMuted(bool muted);
    static bool muted();
};

class AudioSource : public Component {
  public:
    std::string _clip;  // WAV file under the assets folder
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _mute = false;

    AudioClipPtr clip();
    void set_clip(AudioClipPtr c) {
        clip_ = std::move(c);
        tried_ = true;
    }
    float volume() const { return _volume; }
    void set_volume(float v);
    float pitch() const { return _pitch; }
    void set_pitch(float p);
    bool mute() const { return _mute; }
    void set_mute(bool m);

    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~AudioSource() override;

  private:
    AudioClipPtr clip_;
    bool tried_ = false;
    int voice_ = -1;
};

}  // namespace engine

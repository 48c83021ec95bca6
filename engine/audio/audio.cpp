/*
 * Loads clips, mixes up to a fixed number of voices and lets audio sources drive them. A source
 * passes its clip to the mixer and keeps the returned voice index for later volume, pitch and stop
 * calls. With a device, SDL's audio thread pulls sound through Callback and Mix, which also move
 * the voices forward; without one, the first source updated in a frame moves them by elapsed time.
 * The voices are shared static state, so main-thread changes to them take the device lock when a
 * device exists.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Voice {
    AudioClipPtr clip;
    // Fractional, because a pitch other than 1 steps by part frames.
    double position = 0;  // frames
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool active = false;
    uint32_t generation = 0;
};

struct MixerState {
    std::array<Voice, AudioMixer::kVoices> voices;
    SDL_AudioDeviceID device = 0;
    bool tried = false;
    bool muted = false;
};

MixerState& M() {
    static MixerState m;
    return m;
}

// The device thread mixes while the main thread changes voices: hold the device lock.
struct Lock {
    Lock() {
        if (M().device) SDL_LockAudioDevice(M().device);
    }
    ~Lock() {
        if (M().device) SDL_UnlockAudioDevice(M().device);
    }
};

// SDL gives the length in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
// SDL already holds the device lock during this call.
void Callback(void*, Uint8* stream, int len) {
    AudioMixer::Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// In a looping clip of 100 frames, position 110 wraps to 10, which keeps the overshoot and so the
// timing. Otherwise the voice ends, freeing its slot and its hold on the clip.
void Advance(Voice& v, double frames) {
    const double length = v.clip ? v.clip->frames() : 0;
    v.position += frames;
    if (v.position >= length) {
        if (v.loop && length > 0)
            v.position = std::fmod(v.position, length);
        else {
            v.active = false;
            v.clip.reset();
        }
    }
}

}  // namespace

float AudioMixer::masterVolume = 1;

void AudioMixer::SetMuted(bool muted) {
    if (M().muted == muted) return;
    {
        Lock lock;
        M().muted = muted;
    }
    // Logged after the lock is released, so log listeners do not hold up the audio thread.
    Log::Info(muted ? "audio: muted" : "audio: unmuted");
}
bool AudioMixer::muted() {
    return M().muted;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) {
        if (error) *error = path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2,
                          AudioMixer::kRate) < 0) {
        SDL_FreeWAV(data);
        if (error) *error = path + ": unsupported sample format";
        return nullptr;
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate size, which
    // is the input length times len_mult.
    std::vector<Uint8> buf(static_cast<size_t>(bytes) * std::max(cvt.len_mult, 1));
    std::copy(data, data + bytes, buf.begin());
    SDL_FreeWAV(data);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (error) *error = path + ": " + SDL_GetError();
        return nullptr;
    }
    // When the file already has the mixer's format nothing is converted and len_cvt is not filled
    // in, so the input size counts.
    const int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = path;
    const float* f = reinterpret_cast<const float*>(buf.data());
    // One second of converted sound is 384000 bytes, giving 96000 floats or 48000 frames.
    clip->samples_.assign(f, f + outBytes / sizeof(float));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> stereo, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples_ = std::move(stereo);
    // Pads a half frame with silence: 5 samples become 6, or 3 frames, so the right channel can be
    // read for each one.
    if (clip->samples_.size() % 2) clip->samples_.push_back(0);
    clip->name_ = std::move(name);
    return clip;
}

float AudioClip::length() const {
    return static_cast<float>(frames()) / AudioMixer::kRate;
}

bool AudioMixer::Open() {
    MixerState& m = M();
    // Only the first call tries; later ones repeat its result until Close resets it.
    if (m.tried) return m.device != 0;
    m.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    // No format changes are allowed, so SDL converts if needed and Callback can rely on stereo
    // floats at kRate.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m.device) {
        Log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; without this the callback would not run.
    SDL_PauseAudioDevice(m.device, 0);
    return true;
}

// Marks the attempt as made with no device, so a later Open returns false without touching SDL. A
// device that is already open stays in use.
void AudioMixer::OpenSilent() {
    if (M().tried) return;
    M().tried = true;
}

// The device is closed first, which ends the callback, so the voices can then be reset without a
// lock. The mixer may be opened again afterwards.
void AudioMixer::Close() {
    MixerState& m = M();
    if (m.device) {
        SDL_CloseAudioDevice(m.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m.device = 0;
    m.tried = false;
    m.muted = false;
    for (Voice& v : m.voices) v = Voice{};
}

bool AudioMixer::hasDevice() {
    return M().device != 0;
}

int AudioMixer::Play(AudioClipPtr clip, float volume, float pitch, bool loop) {
    if (!clip || clip->frames() == 0) return -1;
    // Must come before the lock, which would otherwise find no device to lock and then unlock the
    // one just opened.
    Open();
    Lock lock;
    for (int i = 0; i < kVoices; ++i) {
        Voice& v = M().voices[i];
        if (v.active) continue;
        v.clip = std::move(clip);
        v.position = 0;
        v.volume = volume;
        // A negative pitch becomes 0, which holds the voice at its position until it is stopped or
        // given another pitch.
        v.pitch = std::max(pitch, 0.0f);
        v.loop = loop;
        v.active = true;
        ++v.generation;
        // The index names a slot, and once this voice ends a later Play can take the same slot.
        return i;
    }
    return -1;
}

void AudioMixer::Stop(int voice) {
    if (voice < 0 || voice >= kVoices) return;
    Lock lock;
    M().voices[voice].active = false;
    M().voices[voice].clip.reset();
}
void AudioMixer::SetVolume(int voice, float volume) {
    if (voice < 0 || voice >= kVoices) return;
    Lock lock;
    M().voices[voice].volume = volume;
}
void AudioMixer::SetPitch(int voice, float pitch) {
    if (voice < 0 || voice >= kVoices) return;
    Lock lock;
    M().voices[voice].pitch = std::max(pitch, 0.0f);
}
bool AudioMixer::IsPlaying(int voice) {
    if (voice < 0 || voice >= kVoices) return false;
    Lock lock;
    return M().voices[voice].active;
}
double AudioMixer::Position(int voice) {
    if (voice < 0 || voice >= kVoices) return 0;
    Lock lock;
    return M().voices[voice].position;
}

// Half a second at pitch 2 moves a voice 0.5 * 48000 * 2 = 48000 frames. With a device this
// returns at once, since Mix already moves the voices and they would run too fast.
void AudioMixer::AdvanceSilently(double seconds) {
    if (M().device) return;
    for (Voice& v : M().voices)
        if (v.active) Advance(v, seconds * kRate * v.pitch);
}

void AudioMixer::Mix(float* out, int frames) {
    // Voices are added onto the buffer, so it has to start as silence.
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : M().voices) {
        if (!v.active || !v.clip) continue;
        const std::vector<float>& s = v.clip->samples();
        const int n = v.clip->frames();
        const float g = M().muted ? 0.0f : v.volume * masterVolume;
        // The active check matters on each step: Advance may end the voice and release the clip
        // that s refers to.
        for (int f = 0; f < frames && v.active; ++f) {
            // Linear interpolation between neighbouring frames gives the pitch shift.
            const int i = static_cast<int>(v.position);
            const float t = static_cast<float>(v.position - i);
            // Position 10.25 mixes 0.75 of frame 10 with 0.25 of frame 11. The last frame has no
            // successor, so it blends into frame 0 when looping and with itself otherwise.
            const int j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
            out[2 * f] += g * (s[2 * i] * (1 - t) + s[2 * j] * t);
            out[2 * f + 1] += g * (s[2 * i + 1] * (1 - t) + s[2 * j + 1] * t);
            Advance(v, v.pitch);
        }
    }
    // Clamped after all voices are summed: 0.8 and 0.7 add up to 1.5, which becomes 1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Loads on first need and tries only once, so a bad file is reported once rather than on each
// Play. A clip given through set_clip, even null, also counts as tried and prevents loading.
AudioClipPtr AudioSource::clip() {
    if (!clip_ && !tried_ && !_clip.empty()) {
        tried_ = true;
        std::string path = _clip;
        if (Runtime* rt = Runtime::Current()) path = rt->config().assetsRoot + "/" + _clip;
        std::string why;
        clip_ = AudioClip::LoadWav(path, &why);
        if (!clip_) Log::Error("AudioSource: " + why, this);
    }
    return clip_;
}

// While muted the mixer gets 0 but the chosen volume is kept, so unmuting brings it back. With no
// voice the index is -1, which the mixer ignores.
void AudioSource::set_volume(float v) {
    _volume = Clamp01(v);
    AudioMixer::SetVolume(voice_, _mute ? 0 : _volume);
}
void AudioSource::set_pitch(float p) {
    _pitch = p;
    AudioMixer::SetPitch(voice_, _pitch);
}
void AudioSource::set_mute(bool m) {
    _mute = m;
    AudioMixer::SetVolume(voice_, _mute ? 0 : _volume);
}

// Stops first, so a source drives one voice at a time and playing again restarts the sound. With
// no clip or no free voice the index stays -1.
void AudioSource::Play() {
    Stop();
    voice_ = AudioMixer::Play(clip(), _mute ? 0 : _volume, _pitch, _loop);
}

void AudioSource::Stop() {
    AudioMixer::Stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && AudioMixer::IsPlaying(voice_);
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(AudioMixer::Position(voice_) / AudioMixer::kRate)
                       : 0.0f;
}

// Runs on each enabling, so a source that was disabled starts again from the beginning.
void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}
void AudioSource::OnDisable() {
    Stop();
}
// The mixer's voices outlive the source, so a looping sound would otherwise play on with nothing
// left to stop it.
AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::Update() {
    // The first source of the frame keeps the silent mixer's clock.
    static int64_t frame = -1;
    // The frame number is shared by all sources, so the silent clock moves once per frame however
    // many there are. It uses unscaled time, so sounds keep their length when game time is slowed.
    if (frame != Time::frameCount()) {
        frame = Time::frameCount();
        AudioMixer::AdvanceSilently(Time::unscaledDeltaTime());
    }
    // Checked after the clock has moved, so an end is noticed in the same frame. The index is
    // dropped because the slot may go to another sound.
    if (voice_ >= 0 && !AudioMixer::IsPlaying(voice_)) voice_ = -1;
}

}  // namespace engine

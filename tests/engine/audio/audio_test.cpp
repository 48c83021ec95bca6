// Audio without a device: clips load and convert, voices mix with pitch and volume, and sources
// finish on the frame clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

// A 16-bit mono WAV at `rate` holding `samples`.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    std::ofstream f(path, std::ios::binary);
    // Numbers are written as they lie in memory, which matches WAV's little-endian order on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame
    // and bits per sample. At 24000 Hz with 2-byte samples that is 48000 bytes per second.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // No device, whatever the machine has: the mixer must then be silent and keep time.
        setenv("SDL_AUDIODRIVER", "gravelrun-none", 1);
        // The mixer is shared by all tests, so a device opened earlier is closed here and the
        // driver set above applies to the next opening.
        AudioMixer::Close();
        runtime = std::make_unique<Runtime>();
        runtime->CreateScene("audio");
    }
    void TearDown() override {
        // The scene goes first, so its sources are gone before the mixer they play through is
        // closed.
        runtime.reset();
        AudioMixer::Close();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(AudioTest, WavClipsAreConvertedToStereoAtTheMixerRate) {
    const auto path =
        (std::filesystem::temp_directory_path() / "gravelrun_audio_test.wav").string();
    // 12000 samples at 24000 per second last 0.5 s, and 16384 of 32768 is a level of 0.5.
    WriteWav(path, std::vector<int16_t>(12000, 16384), 24000);  // 0.5 s of half level
    std::string why;
    AudioClipPtr clip = AudioClip::LoadWav(path, &why);
    // Removed before the assertion, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(clip) << why;
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    EXPECT_NEAR(clip->samples()[clip->samples().size() / 2], 0.5f, 0.01f);
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/file.wav", &why));
    EXPECT_NE(why.find("/nonexistent/file.wav"), std::string::npos);
}

TEST_F(AudioTest, MixingAppliesVolumeAndPitch) {
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) {
        // The same value is pushed twice, once for the left and once for the right channel, so the
        // clip has 100 frames.
        ramp.push_back(i / 100.0f);
        ramp.push_back(i / 100.0f);
    }
    auto clip = AudioClip::FromSamples(ramp, "ramp");
    const int voice = AudioMixer::Play(clip, 0.5f, 2.0f, false);
    ASSERT_GE(voice, 0);
    EXPECT_FALSE(AudioMixer::hasDevice());
    // Mix counts in frames, and the buffer needs two floats for each.
    std::vector<float> out(2 * 10);
    AudioMixer::Mix(out.data(), 10);
    // Pitch 2 reads every second frame; volume halves it.
    EXPECT_NEAR(out[2 * 3], 0.5f * (6 / 100.0f), 1e-5);
    std::vector<float> rest(2 * 100);
    // The first call used up 20 of the 100 clip frames. The other 80 last for 40 output frames at
    // pitch 2, so the voice ends inside this block and the tail must be zero.
    AudioMixer::Mix(rest.data(), 100);
    EXPECT_FALSE(AudioMixer::IsPlaying(voice));
    EXPECT_EQ(rest.back(), 0);
}

TEST_F(AudioTest, AMutedMixerIsSilentButItsVoicesKeepTime) {
    auto clip = AudioClip::FromSamples(std::vector<float>(2 * 100, 0.5f), "tone");
    const int voice = AudioMixer::Play(clip, 1, 1, false);
    AudioMixer::SetMuted(true);
    // Filled with ones, so the zeros found below show that a muted Mix writes silence and does not
    // just leave the buffer alone.
    std::vector<float> out(2 * 50, 1.0f);
    AudioMixer::Mix(out.data(), 50);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
    // The position is in frames of the clip: 50 were passed while muted.
    EXPECT_DOUBLE_EQ(AudioMixer::Position(voice), 50);
    AudioMixer::SetMuted(false);
    AudioMixer::Mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(AudioTest, SourcePlaysSilentlyAndEndsOnTheFrameClock) {
    auto* src = SceneObject::Create("Music")->AddComponent<AudioSource>();
    src->set_clip(AudioClip::FromSamples(std::vector<float>(2 * AudioMixer::kRate / 10, 0.1f),
                                         "tick"));  // 0.1 s
    src->set_pitch(0.5f);                           // lasts 0.2 s
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Six frames make 0.1 s, so a frame is a sixtieth of a second.
    for (int i = 0; i < 6; ++i) runtime->Frame();  // 0.1 s
    EXPECT_TRUE(src->isPlaying());
    // time() is the place in the clip, not the time passed: 0.1 s at pitch 0.5 is 0.05 s.
    EXPECT_NEAR(src->time(), 0.05f, 0.005f);
    // Thirteen frames in all are about 0.217 s, just past the 0.2 s the clip takes at this pitch.
    for (int i = 0; i < 7; ++i) runtime->Frame();
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace

/*
 * Registers AudioSource with the given registry as a Component named engine.Audio.AudioSource,
 * tying six field names to the members that hold their values, so renaming a member leaves the
 * name unchanged.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"

namespace engine::audio {

void RegisterTypes(TypeRegistry& reg) {
    reg.Register<AudioSource, Component>("engine.Audio.AudioSource", "engine.Audio")
        .Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_loop", &AudioSource::_loop)
        .Field("_playOnAwake", &AudioSource::_playOnAwake)
        .Field("_mute", &AudioSource::_mute);
}

}  // namespace engine::audio

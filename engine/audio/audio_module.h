#pragma once
// The audio layer's part of start-up: the audio source as a scene component.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::audio {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::audio

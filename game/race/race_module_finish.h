#pragma once
// The registered types of the race's finish, camera and standing, so that level scenes can hold
// the finish line and its blocks, the camera director, the standing, the bots' tuning and the
// riders' presentation pieces. The race module's registration calls it.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::race {

void RegisterFinishTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::race

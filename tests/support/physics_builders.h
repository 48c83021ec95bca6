#pragma once
// Physics pieces the fixtures share: box colliders (solid or trigger volumes) and character
// controllers, built and refreshed so that they take part from the next physics step.
#include <string>

#include "engine/core/math.h"

namespace engine {
class CharacterController;
class SceneObject;
}  // namespace engine

namespace test_support {

// A box collider of `size` on a new object at `position` on `layer`: under `parent` (local
// position) when one is given, else in the active scene.
engine::SceneObject* Box(const std::string& name, const engine::Vector3& position,
                         const engine::Vector3& size, int layer = 0, bool trigger = false,
                         engine::SceneObject* parent = nullptr);

// A capsule character controller on a new object at `position`.
engine::CharacterController* Controller(const std::string& name, const engine::Vector3& position,
                                        int layer = 0, float radius = 0.5f, float height = 2.0f);

}  // namespace test_support

/*
 * Builds ready-made physics objects for tests. Both functions get an object from MakeObject, set
 * its layer, add the component, write its fields and call Refresh last, so that the refresh sees
 * the final values.
 */
#include "support/physics_builders.h"

#include "engine/core/scene_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "support/scene_builders.h"

namespace test_support {

engine::SceneObject* Box(const std::string& name, const engine::Vector3& position,
                         const engine::Vector3& size, int layer, bool trigger,
                         engine::SceneObject* parent) {
    engine::SceneObject* o = MakeObject(name, position, parent);
    o->set_layer(layer);
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger_ = trigger;
    b->Refresh();
    return o;
}

engine::CharacterController* Controller(const std::string& name, const engine::Vector3& position,
                                        int layer, float radius, float height) {
    // No parent is passed, so the controller stands in the active scene and `position` is a world
    // position.
    engine::SceneObject* o = MakeObject(name, position);
    o->set_layer(layer);
    auto* c = o->AddComponent<engine::CharacterController>();
    c->radius = radius;
    c->height = height;
    c->Refresh();
    return c;
}

}  // namespace test_support

/*
 * Casts rays straight down at random x and z positions and puts a copy of the template at each
 * accepted hit. Generate parents the copies to the generator's own object, which is why Clear can
 * remove them by emptying the child list. All draws share one random engine, seeded in OnCreate
 * and reseeded by SetSeed, so the order of the draws decides the layout.
 */
#include "game/race/placement_generator.h"

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"

namespace gravelrun {

void PlacementGenerator::OnCreate() {
    _random.seed(engine::Random::NextSeed());
}

float PlacementGenerator::RandomIn(float min, float max) {
    // The negated test also catches a NaN bound; such a range, or an empty or reversed one, yields
    // min without using up a draw.
    if (!(min < max)) return min;
    // Both ends included.
    std::uniform_real_distribution<float> d(min,
                                            std::nextafter(max, std::numeric_limits<float>::max()));
    return d(_random);
}

bool PlacementGenerator::Generate() {
    // Colliders moved or made since the last physics step are where they are now.
    engine::Physics::SyncTransforms();
    for (int32_t attempt = 0; attempt < _density; ++attempt) {
        const float x = RandomIn(_xRange.x, _xRange.y);
        const float z = RandomIn(_zRange.x, _zRange.y);
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(engine::Vector3(x, _maxHeight, z), -engine::vec::up,
                                      engine::Physics::kInfinity, _targetLayer, true, &hit))
            continue;
        // A miss or a low hit still spends its attempt: a density of 100 with 30 rejections leaves
        // at most 70 copies.
        if (hit.point.y < _minHeight) continue;
        engine::SceneObject* copy = engine::Instantiate(_template.get(), sceneObject());
        if (!copy) continue;
        engine::Transform* t = copy->transform();
        t->set_position(hit.point);
        t->set_rotation(engine::Euler(0, RandomIn(_rotationRange.x, _rotationRange.y), 0));
        if (_isCube) {
            t->set_localScale(engine::Vector3(RandomIn(_minScaleCube, _maxScaleCube)));
        } else {
            // Named locals fix the draw order as x, y, z; constructor arguments have no specified
            // evaluation order, so a seed could give different scales per compiler.
            const float sx = RandomIn(_minScale.x, _maxScale.x);
            const float sy = RandomIn(_minScale.y, _maxScale.y);
            const float sz = RandomIn(_minScale.z, _maxScale.z);
            t->set_localScale(engine::Vector3(sx, sy, sz));
        }
    }
    return true;
}

void PlacementGenerator::Clear() {
    engine::SceneObject* self = sceneObject();
    // Relies on immediate destruction shortening the child list; a deferred destroy would keep the
    // same front child and loop forever.
    while (!self->children().empty())
        engine::Object::DestroyImmediate(self->children().front().get());
}

}  // namespace gravelrun

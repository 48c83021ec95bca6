#pragma once
// Authoring: scatters copies of a template over whatever the generator's layers show from
// above (trees, rocks, fences beside the track), each turned and scaled at random.
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Template;
}

namespace gravelrun {

class PlacementGenerator : public engine::Component {
  public:
    engine::Ref<engine::Template> _template;
    std::string GenerationName;
    int32_t _density = 0;  // attempts
    engine::LayerMask _targetLayer;
    float _minHeight = 0;
    float _maxHeight = 0;
    // Each range holds its minimum in x and its maximum in y.
    engine::Vector2 _xRange{0};
    engine::Vector2 _zRange{0};
    engine::Vector2 _rotationRange{0};
    bool _isCube = false;
    float _minScaleCube = 1;
    float _maxScaleCube = 1;
    engine::Vector3 _minScale{1};
    engine::Vector3 _maxScale{1};

    // One attempt per `_density`: a ray straight down from `_maxHeight`; a hit at or above
    // `_minHeight` gets a copy. Returns true.
    bool Generate();
    // Removes every child of the generator.
    void Clear();

    // The generator's draws come from this seed (authoring runs repeat with the same seed).
    void SetSeed(uint64_t seed) { _random.seed(seed); }

    void OnCreate() override;

  private:
    float RandomIn(float min, float max);

    std::mt19937_64 _random;
};

}  // namespace gravelrun

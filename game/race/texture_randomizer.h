#pragma once
// Gives a rider one of several looks when the level starts: a texture (and, for a skinned body,
// its mesh) picked at random.
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace gravelrun {

// One look: an image and a mesh file under the assets folder.
struct TextureData {
    std::string texture;
    std::string mesh;
};

class TextureRandomizer : public engine::Component {
  public:
    bool _isActive = true;
    std::vector<TextureData> _textureDatas;
    engine::Ref<engine::SkinnedMeshRenderer> _meshRenderer;  // optional

    // The entry picked on the first frame; -1 before, or when there was nothing to pick.
    int PickedIndex() const { return _picked; }

    void OnCreate() override;
    void Start() override;

  private:
    std::mt19937_64 _random;
    int _picked = -1;
};

}  // namespace gravelrun

#pragma once
// Gives a rider one of several looks when the level starts: a texture (and, for a skinned body,
// its mesh) picked at random. The looks' textures are read when the rider is made (with the
// level), so that a bot waking in the race finds its texture loaded; riders sharing a look share
// its texture.
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"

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
    std::vector<engine::TexturePtr> _textures;  // one per look, read on creation
    int _picked = -1;
};

}  // namespace gravelrun

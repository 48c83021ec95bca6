/*
 * Picks one look per rider and applies it in two stages. OnCreate seeds the generator and loads a
 * texture for each look; Start draws an index, takes that texture and drops the rest. The texture
 * goes to the skinned renderer if one is set, otherwise to the mesh renderers among the children.
 */
#include "game/race/texture_randomizer.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/mesh_file.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace gravelrun {

namespace {

std::string AssetPath(const std::string& file) {
    if (engine::Runtime* rt = engine::Runtime::Current())
        return rt->config().assetsRoot + "/" + file;
    return file;
}

// An empty name gives null silently, while a failed load gives null and logs the reason. OnCreate
// stores nulls too, so `_textures` keeps the same indices as `_textureDatas`.
engine::TexturePtr LoadTexture(const std::string& file, const engine::Object* context) {
    if (file.empty()) return nullptr;
    std::string why;
    engine::TexturePtr t = engine::Texture2D::Load(AssetPath(file), &why);
    if (!t) engine::Log::Error("TextureRandomizer: " + why, context);
    return t;
}

}  // namespace

void TextureRandomizer::OnCreate() {
    _random.seed(engine::Random::NextSeed());
    if (!_isActive) return;
    _textures.clear();
    for (const TextureData& look : _textureDatas)
        _textures.push_back(LoadTexture(look.texture, this));
}

void TextureRandomizer::Start() {
    // With no looks to pick from the rider keeps its own.
    if (!_isActive || _textureDatas.empty()) return;
    const size_t index = engine::RandomIndex(_random, _textureDatas.size());
    _picked = static_cast<int>(index);
    const TextureData& look = _textureDatas[index];
    // The list is short if the component was inactive at creation or looks were added since; the
    // texture is then loaded here. This copy is taken before the list is cleared.
    const engine::TexturePtr texture =
        index < _textures.size() ? _textures[index] : LoadTexture(look.texture, this);
    _textures.clear();  // the other looks' textures are not kept for the rest of the level
    if (engine::SkinnedMeshRenderer* skinned = _meshRenderer.get()) {
        // With no mesh named, or one that fails to load, the body keeps its current mesh and only
        // the texture changes.
        if (!look.mesh.empty())
            if (engine::MeshPtr mesh = engine::LoadMeshFile(AssetPath(look.mesh)))
                skinned->set_sharedMesh(std::move(mesh));
        if (engine::Material* m = skinned->material())
            m->SetTexture(engine::Shader::BaseMapId(), texture);
        return;
    }
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>())
        if (engine::Material* m = r->material())
            m->SetTexture(engine::Shader::BaseMapId(), texture);
}

}  // namespace gravelrun

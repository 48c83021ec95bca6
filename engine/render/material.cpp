/*
 * Maps shader property names to integer ids and stores values under those ids, in materials and in
 * property blocks. A material keeps its main colour and base map in dedicated members and other
 * colours and floats in small lists searched linearly; a property block keeps everything in lists.
 * The base map is loaded from disk on first request, and the outcome, good or bad, is remembered
 * and carried along when a material is cloned or copied.
 */
#include "engine/render/material.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on first call, so static initialisers elsewhere can register names whatever order they run
// in.
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

// V is named by the caller because T is deduced from the list. The pointer holds only until the
// list next grows or is cleared.
template <class V, class T>
V* FindIn(std::vector<std::pair<int, T>>& list, int id) {
    for (auto& [k, v] : list)
        if (k == id) return &v;
    return nullptr;
}
template <class V, class T>
const V* FindIn(const std::vector<std::pair<int, T>>& list, int id) {
    for (const auto& [k, v] : list)
        if (k == id) return &v;
    return nullptr;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
    PropertyNames& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // Ids start at 1 and index names with an offset of one: the first name gets id 1 and sits at
    // names[0]. Names are not removed, so an id stays valid for the whole run.
    const int id = static_cast<int>(n.names.size()) + 1;
    n.ids.emplace(name, id);
    n.names.push_back(name);
    return id;
}

// Zero, negative and not yet issued ids give the empty string.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const PropertyNames& n = Names();
    return id >= 1 && id <= static_cast<int>(n.names.size()) ? n.names[id - 1] : none;
}

int Shader::ColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}
int Shader::BaseMapId() {
    static const int id = PropertyToID("_BaseMap");
    return id;
}

TexturePtr Material::mainTexture() const {
    if (!texture_ && !textureTried_ && !_BaseMap.empty()) {
        // Set before loading, so a missing or broken file is tried and logged once rather than on
        // every call.
        textureTried_ = true;
        std::string path = _BaseMap;
        if (Runtime* rt = Runtime::Current()) path = rt->config().assetsRoot + "/" + _BaseMap;
        std::string why;
        texture_ = Texture2D::Load(path, &why);
        if (!texture_) Log::Error("Material " + name() + ": " + why, this);
    }
    return texture_;
}

bool Material::HasProperty(int id) const {
    // These two live in members, not in the lists, so they count as present even when never set.
    if (id == Shader::ColorId() || id == Shader::BaseMapId()) return true;
    for (const ColorProp& p : colors_)
        if (p.id == id) return true;
    for (const FloatProp& p : floats_)
        if (p.id == id) return true;
    return false;
}

void Material::SetColor(int id, const Color& c) {
    if (id == Shader::ColorId()) {
        _Color = c;
        return;
    }
    // An existing entry is overwritten in place, so an id occurs at most once and the first match
    // is the only one.
    for (ColorProp& p : colors_)
        if (p.id == id) {
            p.value = c;
            return;
        }
    colors_.push_back({id, c});
}

Color Material::GetColor(int id) const {
    if (id == Shader::ColorId()) return _Color;
    for (const ColorProp& p : colors_)
        if (p.id == id) return p.value;
    return Color::Black();
}

void Material::SetFloat(int id, float v) {
    for (FloatProp& p : floats_)
        if (p.id == id) {
            p.value = v;
            return;
        }
    floats_.push_back({id, v});
}

float Material::GetFloat(int id) const {
    for (const FloatProp& p : floats_)
        if (p.id == id) return p.value;
    return 0;
}

void Material::SetTexture(int id, TexturePtr t) {
    if (id == Shader::BaseMapId()) {
        texture_ = std::move(t);
        // Marks the slot as decided: after setting null, mainTexture() returns null instead of
        // loading _BaseMap.
        textureTried_ = true;
    }
}

TexturePtr Material::GetTexture(int id) const {
    return id == Shader::BaseMapId() ? mainTexture() : nullptr;
}

void Material::OnCloned(const DataAsset& original) {
    // The registered fields came over; the properties set from code come too.
    if (auto* o = dynamic_cast<const Material*>(&original)) {
        colors_ = o->colors_;
        floats_ = o->floats_;
        texture_ = o->texture_;
        // Without the flag, a copy would retry a failed load or bring back a texture that was set
        // to null.
        textureTried_ = o->textureTried_;
    }
}

void Material::CopyFrom(const Material& o) {
    _shader = o._shader;
    _Color = o._Color;
    _BaseMap = o._BaseMap;
    _BaseMapTiling = o._BaseMapTiling;
    // The assignments above cover the registered fields; this adds the lists and texture state,
    // replacing whatever this material held.
    OnCloned(o);
}

void MaterialPropertyBlock::SetColor(int id, const Color& c) {
    if (Color* v = FindIn<Color>(colors_, id))
        *v = c;
    else
        colors_.emplace_back(id, c);
}
Color MaterialPropertyBlock::GetColor(int id) const {
    const Color* v = FindIn<Color>(colors_, id);
    return v ? *v : Color::Black();
}
// Tells an absent colour from a stored black one, which GetColor() returns alike.
bool MaterialPropertyBlock::HasColor(int id) const {
    return FindIn<Color>(colors_, id) != nullptr;
}
void MaterialPropertyBlock::SetFloat(int id, float f) {
    if (float* v = FindIn<float>(floats_, id))
        *v = f;
    else
        floats_.emplace_back(id, f);
}
float MaterialPropertyBlock::GetFloat(int id) const {
    const float* v = FindIn<float>(floats_, id);
    return v ? *v : 0.0f;
}
bool MaterialPropertyBlock::HasFloat(int id) const {
    return FindIn<float>(floats_, id) != nullptr;
}
void MaterialPropertyBlock::SetTexture(int id, TexturePtr t) {
    if (TexturePtr* v = FindIn<TexturePtr>(textures_, id))
        *v = std::move(t);
    else
        textures_.emplace_back(id, std::move(t));
}
TexturePtr MaterialPropertyBlock::GetTexture(int id) const {
    const TexturePtr* v = FindIn<TexturePtr>(textures_, id);
    return v ? *v : nullptr;
}
// Drops the entries, not just their values, so HasColor() and HasFloat() turn false, and releases
// the block's texture references.
void MaterialPropertyBlock::Clear() {
    colors_.clear();
    floats_.clear();
    textures_.clear();
}

}  // namespace engine

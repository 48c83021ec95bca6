#pragma once
// Materials (authored data assets: a shader kind, a colour "_Color", a texture "_BaseMap") and the
// per-renderer property blocks that override their values without making a material copy.
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// Shader property names as numbers, so per-frame code compares ints.
class Shader {
  public:
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);
    static int ColorId();    // "_Color"
    static int BaseMapId();  // "_BaseMap"
};

enum class ShaderKind : int {
    Lit = 0,          // directional light, ambient light and fog
    Unlit = 1,        // colour and texture only (still fogged)
    Transparent = 2,  // lit, alpha blended, drawn after the opaque objects
};

class Material : public DataAsset {
  public:
    // Stored fields (scene and asset files use these names).
    ShaderKind _shader = ShaderKind::Lit;
    Color _Color = Color::White();
    std::string _BaseMap;  // image path under the assets folder; empty: none
    Vector2 _BaseMapTiling{1, 1};

    Color color() const { return _Color; }
    void set_color(const Color& c) { _Color = c; }
    TexturePtr mainTexture() const;
    void set_mainTexture(TexturePtr t) { texture_ = std::move(t); }

    bool HasProperty(int id) const;
    bool HasProperty(const std::string& name) const {
        return HasProperty(Shader::PropertyToID(name));
    }
    void SetColor(int id, const Color& c);
    void SetColor(const std::string& name, const Color& c) {
        SetColor(Shader::PropertyToID(name), c);
    }
    Color GetColor(int id) const;  // black when missing
    Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetFloat(int id, float v);
    void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    float GetFloat(int id) const;
    float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetTexture(int id, TexturePtr t);
    TexturePtr GetTexture(int id) const;

    bool transparent() const { return _shader == ShaderKind::Transparent || _Color.a < 0.999f; }

    // Every value of `other`, stored fields and those set from code.
    void CopyFrom(const Material& other);
    void OnCloned(const DataAsset& original) override;

  private:
    struct ColorProp {
        int id;
        Color value;
    };
    struct FloatProp {
        int id;
        float value;
    };
    std::vector<ColorProp> colors_;  // properties other than "_Color"
    std::vector<FloatProp> floats_;
    mutable TexturePtr texture_;
    mutable bool textureTried_ = false;
};

// Values that override a material's for one renderer (and one material slot). Renderers copy the
// block they are given, as engines do: change it and set it again to update.
class MaterialPropertyBlock {
  public:
    void SetColor(int id, const Color& c);
    void SetColor(const std::string& name, const Color& c) {
        SetColor(Shader::PropertyToID(name), c);
    }
    Color GetColor(int id) const;  // black when missing
    Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
    bool HasColor(int id) const;
    bool HasColor(const std::string& name) const { return HasColor(Shader::PropertyToID(name)); }
    void SetFloat(int id, float v);
    void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    float GetFloat(int id) const;
    bool HasFloat(int id) const;
    void SetTexture(int id, TexturePtr t);
    TexturePtr GetTexture(int id) const;
    void Clear();
    bool isEmpty() const { return colors_.empty() && floats_.empty() && textures_.empty(); }

  private:
    std::vector<std::pair<int, Color>> colors_;
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, TexturePtr>> textures_;
};

}  // namespace engine

#pragma once
// RGBA8 images on the CPU, uploaded by the renderer on first use (and again after MarkChanged()).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace engine {

struct GpuTextureHandle {
    uint32_t id = 0;
    uint64_t uploadedVersion = 0;
    bool clearTexels = false;  // some texel is (almost) fully transparent
    void (*release)(GpuTextureHandle&) = nullptr;
};

class Texture2D {
  public:
    Texture2D(int width, int height, Color fill = Color::White());
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& path() const { return path_; }
    // Rows from the top of the image down.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    bool repeat = true;  // wrap mode: repeat, else clamp

    // A PNG/JPEG/TGA file, cached by path for the run; null (reason in `error`) when unreadable.
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    // A 1x1 white texture, used where no texture is set.
    static std::shared_ptr<Texture2D> White();

    GpuTextureHandle gpu;

  private:
    int width_, height_;
    std::string path_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture2D>;

// A rectangle of a texture, as the interface draws it. An authored asset
// ("engine.Rendering.Sprite") naming its image file; the whole image when the rectangle is empty.
class Sprite : public DataAsset {
  public:
    std::string _texture;  // image path under the assets folder
    Rect _rect;            // pixels, origin at the image's bottom-left; empty: the whole image
    Vector2 _pivot{0.5f, 0.5f};  // fraction of the rectangle

    // The loaded texture (null when the file cannot be read; the failure is logged once).
    TexturePtr texture() const;
    void set_texture(TexturePtr t) { texture_ = std::move(t); }
    // The rectangle in texture coordinates (u right, v down from the top of the image).
    Rect uvRect() const;
    Vector2 size() const;

  private:
    mutable TexturePtr texture_;
    mutable bool tried_ = false;
};

}  // namespace engine

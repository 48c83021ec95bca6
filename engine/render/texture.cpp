/*
 * Keeps RGBA8 images in memory, reads them from files with stb_image and derives a sprite's
 * texture coordinates and size from them. A Sprite fetches its texture on first need through
 * Texture2D::Load, which shares one object per path among its current holders. Changing pixels
 * does not raise the version; the caller does that with MarkChanged().
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

#include <stb_image.h>

namespace engine {

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, fill);
}

Texture2D::~Texture2D() {
    if (gpu.release) gpu.release(gpu);
}

static uint8_t ToByte(float v) {
    // Adding 0.5 rounds to nearest instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    // Weak entries do not keep a texture alive: once its last holder lets go, the next Load reads
    // the file again.
    static std::map<std::string, std::weak_ptr<Texture2D>> cache;
    if (auto hit = cache[path].lock()) return hit;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error)
            *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(1, 1);
    t->width_ = w;
    t->height_ = h;
    t->path_ = path;
    t->pixels_.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    cache[path] = t;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    static auto white = std::make_shared<Texture2D>(1, 1, Color::White());
    return white;
}

TexturePtr Sprite::texture() const {
    if (!texture_ && !tried_ && !_texture.empty()) {
        // Set before the attempt, so a missing file is read and logged once, not on every call.
        tried_ = true;
        std::string path = _texture;
        if (Runtime* rt = Runtime::Current()) path = rt->config().assetsRoot + "/" + _texture;
        std::string why;
        texture_ = Texture2D::Load(path, &why);
        if (!texture_) Log::Error("Sprite " + name() + ": " + why, this);
    }
    return texture_;
}

Rect Sprite::uvRect() const {
    TexturePtr t = texture();
    if (!t || _rect.width <= 0 || _rect.height <= 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // The rectangle counts y from the bottom, v runs from the top, hence the flip of the upper
    // edge. In a 100x200 image, {10, 20, 30, 40} gives u 0.1, v 1 - 60/200 = 0.7, size 0.3 by 0.2.
    return {_rect.x / w, 1.0f - (_rect.y + _rect.height) / h, _rect.width / w, _rect.height / h};
}

Vector2 Sprite::size() const {
    if (_rect.width > 0 && _rect.height > 0) return {_rect.width, _rect.height};
    TexturePtr t = texture();
    return t ? Vector2(t->width(), t->height()) : Vector2(0);
}

}  // namespace engine

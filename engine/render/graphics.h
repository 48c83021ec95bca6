#pragma once
// The GL renderer of a window: draws every enabled camera's view of the scene (meshes, world text,
// particles) into an offscreen frame, lets the interface add its 2D draw lists on top, and shows
// the frame. The last finished frame stays readable for screenshots (unless the configuration
// asks to draw straight into the window).
//
// A frame: BeginFrame() (start of the interface frame; after input) ... game code ...
// RenderFrame() (3D, then the interface draw lists, then present).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_queue.h"

namespace engine {

class Window;
class Texture2D;

struct GraphicsConfig {
    // The interface font (a TTF file); the default is the DejaVu Sans of fonts-dejavu-core.
    std::string fontPath;
    float interfaceFontPixels = 48;  // rasterised size; labels scale from it
    float widgetFontPixels = 18;     // debug widgets
    // Draw each frame off screen and copy it to the window, so the last one stays readable
    // (screenshots, pixel tests). Off, frames go straight to the window, which saves a full-frame
    // copy on a software renderer, and ReadLastFrame has nothing to give.
    bool keepLastFrame = true;
};

// The default interface font file.
const char* DefaultFontPath();

class Graphics {
  public:
    // Null with the reason in `error` when the GL objects cannot be made.
    static std::unique_ptr<Graphics> Create(Window& window, const GraphicsConfig& config = {},
                                            std::string* error = nullptr);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Starts the interface frame (Dear ImGui); call once per frame before anything draws 2D.
    void BeginFrame();
    // Draws the scene and the interface into the frame and presents it.
    void RenderFrame();

    // The last finished frame as RGBA rows from the top; false when there is none yet, or when
    // frames are not kept.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the last finished frame as a PNG.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // The GL texture of `texture` as the interface's draw lists take it (uploaded on demand). Its
    // rows are stored bottom-up: v = 0 is the bottom of the image.
    void* InterfaceTexture(const Texture2D* texture);

    // Figures of the last frame (all cameras).
    const RenderStats& stats() const { return stats_; }
    Vector2Int frameSize() const;
    Window& window() { return window_; }

  private:
    struct Impl;
    explicit Graphics(Window& window);
    Window& window_;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace engine

#pragma once
// The canvas interface's per-frame work: layout of every canvas tree (rectangles, inherited group
// alpha and input flags), pointer hits in front-to-back order, pointer events to buttons and
// sliders, and the drawing through Dear ImGui draw lists (windowed runs only).
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Canvas;
class Graphic;
class Graphics;
class Selectable;
class SceneObject;

class UiSystem {
  public:
    // Lays out every enabled canvas for a screen of this size (pixels).
    void Layout(Vector2 screenSize);
    // The front-most graphic under a screen point that takes pointer hits (a raycast target, not
    // fully transparent, in groups that block raycasts); null when none.
    Graphic* HitTest(Vector2 screenPoint) const;
    // The control a hit on `g` goes to: the nearest enabled selectable on it or above it.
    static Selectable* HandlerOf(const Graphic* g);
    // Pointer events of this frame (after Input::NewFrame): presses, drags, releases and clicks.
    void ProcessPointer();
    // Draws the canvases, the joysticks and the overlay into the interface frame.
    void Draw(Graphics& graphics, Vector2 screenSize);

    // Graphics in drawing order as of the last layout (back to front).
    const std::vector<Graphic*>& drawOrder() const { return drawOrder_; }
    int layoutNodes() const { return nodes_; }

  private:
    struct Group {
        float alpha;
        bool interactable;
        bool blocks;
    };
    // `isRoot`: the node of a canvas laid out on its own (a canvas below another canvas is laid
    // out as part of its tree); `cell`: the rectangle a layout group gives this node (instead of
    // its own placement).
    void LayoutNode(SceneObject* o, const Rect& parentLocal, Vector2 offset, Vector2 scale, Group g,
                    bool isRoot, const Rect* cell = nullptr);
    std::vector<Graphic*> drawOrder_;
    std::vector<Canvas*> canvases_;
    Selectable* pressed_ = nullptr;
    uint32_t pressedId_ = 0;
    uint32_t pressedGen_ = 0;
    int nodes_ = 0;
    float screenHeight_ = 0;
};

}  // namespace engine

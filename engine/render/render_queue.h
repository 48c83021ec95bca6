#pragma once
// The CPU half of drawing a frame: which renderers a camera sees (layers, enabled, frustum), with
// the material, texture and colour each draws with, gathered into instanced batches for the GPU
// pass. No graphics calls, so it runs (and is measured) headless too.
//
// A batch is one draw: every visible item of the same mesh, material and texture, each instance
// with its own model matrix and colour. Opaque batches go nearest first (a depth-tested frame then
// shades little that is hidden); transparent items stay far to near, and only neighbours in that
// order share a batch, so blending comes out as it would item by item.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Mesh;
class Material;
class Renderer;
class Texture2D;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture2D* texture = nullptr;  // null: plain white
    Color color = Color::White();        // the material's, or the property block's
    Matrix4x4 model{1};
    float distance = 0;  // from the camera along its view, for sorting
};

// What the vertex stage reads per instance: the model matrix, the normal matrix (three columns
// padded to four floats) and the colour.
struct DrawInstance {
    float model[16];
    float normal[12];
    float color[4];
};
static_assert(sizeof(DrawInstance) == 32 * sizeof(float));

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture2D* texture = nullptr;
    int first = 0;  // into `instances`
    int count = 0;
    float distance = 0;  // of its nearest (opaque) or first (transparent) item
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int particles = 0;
    int labels = 0;
    void Add(const RenderStats& o) {
        drawCalls += o.drawCalls;
        triangles += o.triangles;
        visibleRenderers += o.visibleRenderers;
        culledRenderers += o.culledRenderers;
        particles += o.particles;
        labels += o.labels;
    }
};

class RenderQueue {
  public:
    // Collects what `camera` sees at the given aspect ratio (width / height). With the frame's
    // height in pixels, round meshes that cover little of it are drawn with fewer segments (see
    // `roundMeshTolerance`); 0 always draws the authored mesh.
    void Build(const Camera& camera, float aspect, int frameHeight = 0);
    void Clear();

    std::vector<DrawItem> opaque;       // grouped by mesh, material and texture, nearest first
    std::vector<DrawItem> transparent;  // far to near
    std::vector<DrawBatch> opaqueBatches, transparentBatches;
    std::vector<DrawInstance> instances;  // of all batches
    Matrix4x4 view{1}, projection{1};
    Vector3 cameraPosition{0};
    RenderStats stats;  // draw calls (batches) and triangles of the mesh items

    // How far in pixels a coarser round mesh's outline may fall inside the authored one's.
    float roundMeshTolerance = 0.25f;

    // The material drawn where a renderer has none: plain light grey, lit.
    static const Material& DefaultMaterial();

  private:
    void AddBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches,
                    bool nearestFirst);
};

}  // namespace engine

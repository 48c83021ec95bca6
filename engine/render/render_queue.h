#pragma once
// The CPU half of drawing a frame: which renderers a camera sees (layers, enabled, frustum), with
// the material and property block each draws with, sorted for the GPU pass. No graphics calls, so
// it runs (and is measured) headless too.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Mesh;
class Material;
class MaterialPropertyBlock;
class Renderer;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    Matrix4x4 model{1};
    float distance = 0;  // from the camera, for sorting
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
    // Collects what `camera` sees at the given aspect ratio (width / height).
    void Build(const Camera& camera, float aspect);
    void Clear();

    std::vector<DrawItem> opaque;       // grouped by material, then mesh
    std::vector<DrawItem> transparent;  // far to near
    Matrix4x4 view{1}, projection{1};
    Vector3 cameraPosition{0};
    RenderStats stats;  // draw calls and triangles of the mesh items

    // The material drawn where a renderer has none: plain light grey, lit.
    static const Material& DefaultMaterial();
};

}  // namespace engine

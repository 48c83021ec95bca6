/*
 * Turns the enabled renderers into two sorted draw lists for one camera. Build takes the camera's
 * matrices, drops renderers by activity, layer, empty mesh and frustum, then adds one item per
 * material slot to the opaque or the transparent list and sorts both. Items point at meshes,
 * materials and blocks owned elsewhere, so they must be used before those change or go away.
 */
#include "engine/render/render_queue.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

struct Frustum {
    Vector4 planes[6];
    // glm stores columns, so after transposing, t[i] is row i of the matrix. Inside means -w <= x,
    // y, z <= w in clip space, which makes row 3 plus or minus another row a plane facing inwards.
    explicit Frustum(const Matrix4x4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            // The box's reach along the normal. With n = (1, 0, 0), p.w = 5 and centre x = -6, an
            // extent of 2 gives 1 and stays, while 0.5 gives -0.5 and is rejected.
            const float r = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y +
                            std::abs(n.z) * b.extents.z;
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

}  // namespace

const Material& RenderQueue::DefaultMaterial() {
    static Material* m = [] {
        auto* mat = new Material();  // lives for the run
        mat->set_name("Default");
        mat->_Color = Color(0.8f, 0.8f, 0.8f, 1);
        return mat;
    }();
    return *m;
}

void RenderQueue::Clear() {
    opaque.clear();
    transparent.clear();
    stats = {};
}

void RenderQueue::Build(const Camera& camera, float aspect) {
    Clear();
    view = camera.worldToCameraMatrix();
    projection = camera.projectionMatrix(aspect);
    cameraPosition = camera.transform()->position();
    const Frustum frustum(projection * view);
    const Vector3 forward = camera.transform()->forward();

    for (Renderer* r : Renderer::enabledRenderers()) {
        SceneObject* o = r->sceneObject();
        if (!o->activeInHierarchy() || !camera.Shows(o->layer())) continue;
        const Mesh* mesh = r->meshForDrawing();
        if (!mesh || mesh->indices.empty()) continue;
        const Bounds b = r->bounds();
        if (!frustum.Intersects(b)) {
            ++stats.culledRenderers;
            continue;
        }
        // Only ever set to true here, so building for a second camera does not undo what the first
        // one saw.
        r->isVisible = true;
        ++stats.visibleRenderers;
        const Matrix4x4& model = r->transform()->localToWorldMatrix();
        const float distance = glm::dot(b.center - cameraPosition, forward);
        // A renderer without materials still gets one slot, drawn with the default material.
        const int slots = std::max(r->materialCount(), 1);
        for (int s = 0; s < slots; ++s) {
            const Material* m = r->materialForDrawing(s);
            if (!m) m = &DefaultMaterial();
            DrawItem item{mesh, m, r->propertyBlockForDrawing(s), model, distance};
            // A property block can make an opaque material blend: a colour override with alpha 0.5
            // moves the item to the transparent list.
            const bool blended =
                m->transparent() || (item.block && item.block->HasColor(Shader::ColorId()) &&
                                     item.block->GetColor(Shader::ColorId()).a < 0.999f);
            (blended ? transparent : opaque).push_back(item);
            ++stats.drawCalls;
            stats.triangles += mesh->triangleCount();
        }
    }
    // Comparing addresses is enough to bring equal materials and meshes together; the order
    // between groups has no meaning.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace engine

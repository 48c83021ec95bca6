/*
 * Turns the enabled renderers into sorted, instanced batches for one camera. Build empties the
 * queue, drops renderers that are inactive, on a hidden layer, without indices or outside the
 * view, and adds one item per material slot of the rest to the opaque or the transparent list.
 * Each list is sorted before AddBatches sees it, because only adjacent items are joined. Instances
 * of both kinds go into one array, opaque ones first. Items and batches hold raw pointers, so
 * meshes, materials and textures must outlive their use.
 */
#include "engine/render/render_queue.h"

#include <algorithm>
#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        const glm::mat4 t = glm::transpose(m);
        // A point is in view when its clip x, y and z lie within -w..w, so each plane is the
        // matrix's last row plus or minus another row. The planes stay unnormalised because
        // Intersects tests only a sign.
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
            // The box's reach along the plane normal. With n = (1, 0, 0), p.w = 0, centre x = -1
            // and extent x = 0.5 the test gives -1 + 0.5 = -0.5: wholly outside. A box just
            // outside a frustum corner can still pass, which costs only a needless draw.
            const float r = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y +
                            std::abs(n.z) * b.extents.z;
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.texture == b.texture;
}

DrawInstance InstanceOf(const DrawItem& item) {
    DrawInstance d;
    std::memcpy(d.model, &item.model[0][0], sizeof d.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // becomes (0.5, 1, 1). Lengths are not restored here.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    for (int c = 0; c < 3; ++c) {
        d.normal[c * 4 + 0] = n[c][0];
        d.normal[c * 4 + 1] = n[c][1];
        d.normal[c * 4 + 2] = n[c][2];
        d.normal[c * 4 + 3] = 0;
    }
    d.color[0] = item.color.r;
    d.color[1] = item.color.g;
    d.color[2] = item.color.b;
    d.color[3] = item.color.a;
    return d;
}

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
    opaqueBatches.clear();
    transparentBatches.clear();
    instances.clear();
    stats = {};
}

void RenderQueue::Build(const Camera& camera, float aspect, int frameHeight) {
    Clear();
    view = camera.worldToCameraMatrix();
    projection = camera.projectionMatrix(aspect);
    cameraPosition = camera.transform()->position();
    const Frustum frustum(projection * view);
    const Vector3 forward = camera.transform()->forward();
    // Pixels per metre at one metre in front of the camera.
    const float pixelsPerMetre = projection[1][1] * 0.5f * static_cast<float>(frameHeight);
    const float nearPlane = std::max(camera._nearClipPlane, 1e-3f);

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
        r->isVisible = true;
        ++stats.visibleRenderers;
        const Matrix4x4& model = r->transform()->localToWorldMatrix();
        const float distance = glm::dot(b.center - cameraPosition, forward);
        // A projection[1][1] of 1 and a height of 1080 give 540 pixels per metre, so a radius of
        // 0.5 at depth 10 covers 27 pixels. Height 0 skips this step.
        if (pixelsPerMetre > 0) {
            // Measured at the box's nearest depth and by its largest half side, so the size is
            // never under-estimated.
            const float radius = std::max({b.extents.x, b.extents.y, b.extents.z});
            const float depth = distance - radius;
            if (depth > nearPlane) {
                const Mesh* coarse =
                    r->meshForDrawing(radius * pixelsPerMetre / depth, roundMeshTolerance);
                if (coarse && !coarse->indices.empty()) mesh = coarse;
            }
        }
        // Each slot draws the whole mesh, so its triangles count once per slot.
        const int slots = std::max(r->materialCount(), 1);
        for (int s = 0; s < slots; ++s) {
            const Material* m = r->materialForDrawing(s);
            if (!m) m = &DefaultMaterial();
            const MaterialPropertyBlock* block = r->propertyBlockForDrawing(s);
            DrawItem item{mesh, m, nullptr, m->_Color, model, distance};
            TexturePtr texture = m->mainTexture();
            if (block) {
                if (block->HasColor(Shader::ColorId()))
                    item.color = block->GetColor(Shader::ColorId());
                if (TexturePtr bt = block->GetTexture(Shader::BaseMapId())) texture = bt;
            }
            // The material or the block keeps the texture alive through the frame.
            item.texture = texture.get();
            // A block's alpha can make an opaque material blend, but cannot make a transparent one
            // opaque.
            const bool blended = m->transparent() || item.color.a < 0.999f;
            (blended ? transparent : opaque).push_back(item);
            stats.triangles += mesh->triangleCount();
        }
    }
    // Pointer order only brings alike items together. Distance comes last so that each run starts
    // with its nearest item, whose distance the batch takes over.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material != b.material) return a.material < b.material;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.distance < b.distance;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    AddBatches(opaque, opaqueBatches, true);
    AddBatches(transparent, transparentBatches, false);
    stats.drawCalls += static_cast<int>(opaqueBatches.size() + transparentBatches.size());
}

void RenderQueue::AddBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches,
                             bool nearestFirst) {
    // Runs of alike neighbours; `first` indexes the items until the instances are written.
    for (size_t i = 0; i < items.size();) {
        size_t end = i + 1;
        while (end < items.size() && SameBatch(items[i], items[end])) ++end;
        batches.push_back({items[i].mesh, items[i].material, items[i].texture, static_cast<int>(i),
                           static_cast<int>(end - i), items[i].distance});
        i = end;
    }
    if (nearestFirst)
        std::sort(batches.begin(), batches.end(), [](const DrawBatch& a, const DrawBatch& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.first < b.first;
        });
    // Items A, A, A at distances 5, 7, 9 and B, B at 2, 4 give batches with `first` 0 and 3. After
    // sorting, B's instances start at 0 and A's at 2; the item index is saved in `from` before
    // `first` is overwritten.
    for (DrawBatch& batch : batches) {
        const int from = batch.first;
        batch.first = static_cast<int>(instances.size());
        for (int k = 0; k < batch.count; ++k) instances.push_back(InstanceOf(items[from + k]));
    }
}

}  // namespace engine

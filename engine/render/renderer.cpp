/*
 * Supplies what the render queue draws for each enabled renderer: its mesh, its world bounds, and
 * the material and property block of each slot. A slot draws with the renderer's own material copy
 * if one was made, otherwise with the shared one. Meshes are built or loaded on first use and
 * shared through caches that hold weak pointers, so the components' own pointers keep them alive.
 * Round shapes can be swapped for coarser ones when small on screen, and skinned renderers bake
 * their blend shape weights into a private mesh.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/instance_list.h"
#include "engine/render/mesh_file.h"

namespace engine {

struct RendererSlot {
    static int& Of(Renderer* r) { return r->listSlot_; }
};

Renderer::~Renderer() {
    // Covers a renderer destroyed without OnDisable, which would leave a dangling pointer in the
    // list. After a normal disable this is a second removal, so Remove has to accept that.
    InstanceList<Renderer>::Remove(listSlot_, RendererSlot::Of);
}

void Renderer::OnEnable() {
    InstanceList<Renderer>::Add(this, listSlot_);
}
void Renderer::OnDisable() {
    InstanceList<Renderer>::Remove(listSlot_, RendererSlot::Of);
}
const std::vector<Renderer*>& Renderer::enabledRenderers() {
    return InstanceList<Renderer>::items();
}

Material* Renderer::sharedMaterial() const {
    return GetSharedMaterial(0);
}
void Renderer::set_sharedMaterial(Material* m) {
    SetSharedMaterial(0, m);
}
Material* Renderer::GetSharedMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_materials.size())) return nullptr;
    return _materials[slot].get();
}
void Renderer::SetSharedMaterial(int slot, Material* m) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(_materials.size())) _materials.resize(slot + 1);
    _materials[slot] = Ref<Material>(m);
    // The own copy would otherwise keep hiding the new shared material. Pointers handed out
    // earlier by GetMaterial for this slot die here.
    if (slot < static_cast<int>(own_.size())) own_[slot].reset();
}

Material* Renderer::material() {
    return GetMaterial(0);
}

// Copies the shared material on the first call and returns that copy from then on, so later edits
// to the shared one no longer reach this slot. The copy is a different pointer, so the slot stops
// batching with users of the shared material. Code that only reads should use GetSharedMaterial.
Material* Renderer::GetMaterial(int slot) {
    if (slot < 0) return nullptr;
    if (slot < static_cast<int>(own_.size()) && own_[slot]) return own_[slot].get();
    Material* shared = GetSharedMaterial(slot);
    if (!shared) return nullptr;
    if (slot >= static_cast<int>(own_.size())) own_.resize(slot + 1);
    own_[slot] = std::make_unique<Material>();
    own_[slot]->CopyFrom(*shared);
    own_[slot]->set_name(shared->name() + " (Instance)");
    return own_[slot].get();
}

bool Renderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < static_cast<int>(own_.size()) && own_[slot];
}

const Material* Renderer::materialForDrawing(int slot) const {
    if (HasOwnMaterial(slot)) return own_[slot].get();
    return GetSharedMaterial(slot);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    // An empty block counts as none, so setting one removes the override.
    hasBlock_ = !block.isEmpty();
}
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(slotBlocks_.size())) {
        slotBlocks_.resize(slot + 1);
        hasSlotBlock_.resize(slot + 1, false);
    }
    slotBlocks_[slot] = block;
    hasSlotBlock_[slot] = !block.isEmpty();
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = hasBlock_ ? block_ : MaterialPropertyBlock{};
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int slot) const {
    if (slot >= 0 && slot < static_cast<int>(slotBlocks_.size()) && hasSlotBlock_[slot])
        out = slotBlocks_[slot];
    else
        out = MaterialPropertyBlock{};
}
bool Renderer::HasPropertyBlock() const {
    if (hasBlock_) return true;
    for (bool b : hasSlotBlock_)
        if (b) return true;
    return false;
}
// A slot's block replaces the renderer-wide one and is not merged with it: if the wide block sets
// a colour and slot 1's block only a texture, slot 1 draws with the material's colour. The pointer
// aims into this renderer's storage, so setting blocks can invalidate it.
const MaterialPropertyBlock* Renderer::propertyBlockForDrawing(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(slotBlocks_.size()) && hasSlotBlock_[slot])
        return &slotBlocks_[slot];
    return hasBlock_ ? &block_ : nullptr;
}

Bounds Renderer::bounds() {
    Bounds b;
    const Mesh* m = meshForDrawing();
    if (!m) {
        b.center = transform()->position();
        return b;
    }
    const Matrix4x4& w = transform()->localToWorldMatrix();
    const Bounds& lb = m->bounds();
    b.center = Vector3(w * Vector4(lb.center, 1));
    // The box of a transformed box: |M| applied to the extents.
    const glm::mat3 r(w);
    // Absolute values take the farthest corner on each axis. Extents (2, 1, 0.5) turned 90 degrees
    // about y become (0.5, 1, 2).
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::abs(r[0][i]) * lb.extents.x + std::abs(r[1][i]) * lb.extents.y +
                       std::abs(r[2][i]) * lb.extents.z;
    return b;
}

namespace {

std::string AssetPath(const std::string& file) {
    if (Runtime* rt = Runtime::Current()) return rt->config().assetsRoot + "/" + file;
    return file;
}

MeshPtr LoadCachedMeshFile(const std::string& file, const Object* context) {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    // The weak entry expires with the last user of the mesh, and the next request reads the file
    // again. A failed load is not stored either, so another component asking for the same file
    // retries it and logs again.
    if (auto hit = cache[file].lock()) return hit;
    std::string why;
    MeshPtr m = LoadMeshFile(AssetPath(file), &why);
    if (!m) {
        Log::Error("mesh: " + why, context);
        return nullptr;
    }
    cache[file] = m;
    return m;
}

}  // namespace

namespace {

bool IsRound(MeshShape shape) {
    return shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
           shape == MeshShape::Cylinder;
}

// A procedural shape other than a track strip or a file; identical descriptions share one mesh.
MeshPtr BuildShape(MeshShape shape, const Vector3& size, int segments) {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    std::ostringstream key;
    key << static_cast<int>(shape) << ' ' << size.x << ' ' << size.y << ' ' << size.z << ' '
        << segments;
    std::weak_ptr<Mesh>& cached = cache[key.str()];
    // Components with equal descriptions get the same mesh object, so editing its arrays changes
    // it for all of them.
    if (MeshPtr hit = cached.lock()) return hit;
    MeshPtr mesh;
    switch (shape) {
        case MeshShape::Box:
            mesh = meshes::Box(size);
            break;
        case MeshShape::Cylinder:
            mesh = meshes::Cylinder(size.x * 0.5f, size.y, segments);
            break;
        case MeshShape::Capsule:
            // For round shapes size.x is the diameter. Rings follow the segments: 24 segments give
            // 8 rings here and 16 for a sphere, and coarser versions shrink in both directions.
            mesh = meshes::Capsule(size.x * 0.5f, size.y, segments, std::max(segments / 3, 2));
            break;
        case MeshShape::Sphere:
            mesh = meshes::Sphere(size.x * 0.5f, segments, std::max(segments * 2 / 3, 2));
            break;
        case MeshShape::Plane:
            mesh = meshes::Plane(size.x, size.z, std::max(segments, 1));
            break;
        case MeshShape::Ramp:
            mesh = meshes::Ramp(size.x, size.y, size.z);
            break;
        default:
            return nullptr;
    }
    cached = mesh;
    return mesh;
}

// How far inside the circle through its corners a regular polygon's edges reach, per unit radius.
float Sagitta(int segments) {
    constexpr float kPi = 3.14159265358979f;
    // About 0.076 for 8 segments, 0.034 for 12 and 0.009 for 24.
    return 1 - std::cos(kPi / static_cast<float>(std::max(segments, 3)));
}

}  // namespace

const MeshPtr& MeshFilter::sharedMesh() {
    if (built_) return mesh_;
    // Set before building, so a failed load is not repeated on each draw. Once it is set, changes
    // to the shape fields have no effect here.
    built_ = true;
    switch (_shape) {
        case MeshShape::None:
            break;
        case MeshShape::TrackStrip:
            mesh_ = meshes::TrackStrip(_points, _width, _railHeight);
            break;
        case MeshShape::File:
            mesh_ = LoadCachedMeshFile(_file, this);
            break;
        default:
            mesh_ = BuildShape(_shape, _size, _segments);
            fromShape_ = mesh_ != nullptr;
            break;
    }
    return mesh_;
}

const Mesh* MeshFilter::RoundMeshFor(float pixelRadius, float tolerance) {
    const Mesh* authored = sharedMesh().get();
    // `fromShape_` is valid only after the sharedMesh() call above. The negated comparison also
    // turns away NaN.
    if (!fromShape_ || !IsRound(_shape) || !(pixelRadius > 0)) return authored;
    const float authoredSagitta = Sagitta(_segments);
    for (size_t i = 0; i < std::size(kCoarseSegments); ++i) {
        const int segments = kCoarseSegments[i];
        if (segments >= _segments) break;
        // Per-unit error times the radius gives pixels. With 24 authored segments, radius 5 and
        // tolerance 0.25, 8 segments miss by (0.076 - 0.009) * 5 = 0.34 and are skipped, while 12
        // miss by 0.13 and are taken. The first fit wins and the loop stops at the authored count,
        // so the table has to ascend.
        if ((Sagitta(segments) - authoredSagitta) * pixelRadius > tolerance) continue;
        if (!coarse_[i]) coarse_[i] = BuildShape(_shape, _size, segments);
        return coarse_[i] ? coarse_[i].get() : authored;
    }
    return authored;
}

const Mesh* MeshRenderer::meshForDrawing() {
    // The filter is looked up once and kept; one that is being destroyed is dropped and searched
    // for again.
    if (!filter_ || filter_->destroyRequested()) filter_ = GetComponent<MeshFilter>();
    if (!filter_) return nullptr;
    return filter_->sharedMesh().get();
}

const Mesh* MeshRenderer::meshForDrawing(float pixelRadius, float tolerance) {
    // This call also refreshes `filter_`, which the next line dereferences.
    if (!meshForDrawing()) return nullptr;
    return filter_->RoundMeshFor(pixelRadius, tolerance);
}

const MeshPtr& SkinnedMeshRenderer::sharedMesh() {
    if (!loaded_) {
        loaded_ = true;
        if (!mesh_ && !_meshFile.empty()) mesh_ = LoadCachedMeshFile(_meshFile, this);
    }
    return mesh_;
}

void SkinnedMeshRenderer::set_sharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    // Keeps sharedMesh() from loading `_meshFile` over the assigned mesh, even a null one.
    loaded_ = true;
    // Forces a new bake, even if the new mesh happens to reuse the old one's address.
    bakedFrom_ = nullptr;
}

int SkinnedMeshRenderer::blendShapeCount() {
    const MeshPtr& m = sharedMesh();
    return m ? m->blendShapeCount() : 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(_blendShapeWeights.size())) return 0;
    return _blendShapeWeights[index];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The count may load the mesh first. Without a mesh it is 0, so each index is refused.
    if (index < 0 || index >= blendShapeCount()) {
        Log::Warning(
            "SkinnedMeshRenderer: blend shape index " + std::to_string(index) + " out of range",
            this);
        return;
    }
    if (index >= static_cast<int>(_blendShapeWeights.size()))
        _blendShapeWeights.resize(index + 1, 0.0f);
    _blendShapeWeights[index] = weight;
}

const Mesh* SkinnedMeshRenderer::bakedMesh() {
    const MeshPtr& src = sharedMesh();
    if (!src) return nullptr;
    const int shapes = src->blendShapeCount();
    bool any = false;
    for (int i = 0; i < shapes && i < static_cast<int>(_blendShapeWeights.size()); ++i)
        if (_blendShapeWeights[i] != 0) any = true;
    // With all weights at zero the shared mesh itself is drawn, which lets such renderers batch
    // together.
    if (!any) return src.get();
    if (baked_ && bakedFrom_ == src.get() && bakedWeights_ == _blendShapeWeights)
        return baked_.get();
    // The private copy is replaced only when the source changes; new weights reuse it. Its blend
    // shapes are dropped because the offsets are read from the source.
    if (!baked_ || bakedFrom_ != src.get()) {
        baked_ = std::make_unique<Mesh>(*src);
        baked_->blendShapes.clear();
        bakedFrom_ = src.get();
    }
    // Start from the rest pose each time so weights do not accumulate.
    baked_->vertices = src->vertices;
    baked_->normals = src->normals;
    bool normalsMoved = false;
    for (int i = 0; i < shapes && i < static_cast<int>(_blendShapeWeights.size()); ++i) {
        // Weight 50 gives 0.5, so an offset of 0.2 moves a vertex by 0.1. Weights are not clamped,
        // and several shapes add up.
        const float w = _blendShapeWeights[i] / 100.0f;
        if (w == 0) continue;
        const BlendShape& s = src->blendShapes[i];
        for (size_t v = 0; v < baked_->vertices.size() && v < s.deltaVertices.size(); ++v)
            baked_->vertices[v] += s.deltaVertices[v] * w;
        if (!s.deltaNormals.empty() && baked_->normals.size() == s.deltaNormals.size()) {
            for (size_t v = 0; v < baked_->normals.size(); ++v)
                baked_->normals[v] += s.deltaNormals[v] * w;
            normalsMoved = true;
        }
    }
    if (normalsMoved)
        for (Vector3& n : baked_->normals) n = Normalized(n);
    // Needed after the array edits, so that the bounds follow the morphed vertices and the GPU
    // copy is refreshed.
    baked_->MarkChanged();
    bakedWeights_ = _blendShapeWeights;
    return baked_.get();
}

}  // namespace engine

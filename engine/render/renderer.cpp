/*
 * Supplies what a draw needs from a renderer: its mesh, its world box, and the material and
 * property block of a slot. Enabling and disabling a renderer moves it in and out of a shared
 * instance list, which is where drawing code finds it. Materials and blocks are resolved per slot,
 * with the more specific choice winning. Meshes are made on first request and shared through
 * caches of weak pointers, while a skinned renderer with non-zero weights draws a private copy
 * that is baked again when its weights or source change.
 */
#include "engine/render/renderer.h"

#include <map>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/instance_list.h"
#include "engine/render/mesh_file.h"

namespace engine {

// Gives InstanceList access to the private listSlot_, so the list can update the index of a
// renderer it has to move.
struct RendererSlot {
    static int& Of(Renderer* r) { return r->listSlot_; }
};

// Removal happens here as well as in OnDisable, so the list holds no dangling pointer if a
// renderer is destroyed while still listed.
Renderer::~Renderer() {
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
// Grows the slot list on demand, leaving any skipped slots empty. The slot's own instance is
// dropped because materialForDrawing would otherwise keep preferring it and hide the new material.
void Renderer::SetSharedMaterial(int slot, Material* m) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(_materials.size())) _materials.resize(slot + 1);
    _materials[slot] = Ref<Material>(m);
    if (slot < static_cast<int>(own_.size())) own_[slot].reset();
}

Material* Renderer::material() {
    return GetMaterial(0);
}

// Copies the shared material on the first call for a slot and returns that same copy afterwards.
// The copy lives behind a unique_ptr, so growing own_ for another slot leaves earlier returned
// pointers valid; SetSharedMaterial on the slot ends its life.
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
    // Setting an empty block counts as removing it, which lets drawing fall back to the plain
    // material values.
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
// A slot block replaces the general block as a whole; the two are not merged. The pointer leads
// into this renderer's storage, and adding a block for a higher slot can move slotBlocks_ and
// invalidate it.
const MaterialPropertyBlock* Renderer::propertyBlockForDrawing(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(slotBlocks_.size()) && hasSlotBlock_[slot])
        return &slotBlocks_[slot];
    return hasBlock_ ? &block_ : nullptr;
}

Bounds Renderer::bounds() {
    Bounds b;
    const Mesh* m = meshForDrawing();
    if (!m) {
        // Without a mesh the box is placed at the object's position.
        b.center = transform()->position();
        return b;
    }
    const Matrix4x4& w = transform()->localToWorldMatrix();
    const Bounds& lb = m->bounds();
    b.center = Vector3(w * Vector4(lb.center, 1));
    // The box of a transformed box: |M| applied to the extents.
    const glm::mat3 r(w);
    // Absolute values keep the reach of an axis positive whichever way it points. Extents of (1,
    // 1, 1) turned 45 degrees about z give 0.707 + 0.707 = 1.414 in x and y, and 1 in z.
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
    // Weak pointers let a mesh be freed once its last user is gone; the next request then loads
    // the file again.
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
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

const MeshPtr& MeshFilter::sharedMesh() {
    if (built_) return mesh_;
    // Set before building, so a file that fails to load is not tried again on each call. It also
    // means that changing the stored fields later does not rebuild the mesh.
    built_ = true;
    // Identical descriptions share one mesh.
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    std::ostringstream key;
    // A box of size (1, 2, 1) with 24 segments gets the key "1 1 2 1 24".
    key << static_cast<int>(_shape) << ' ' << _size.x << ' ' << _size.y << ' ' << _size.z << ' '
        << _segments;
    const std::string k = key.str();
    // A track strip depends on points, width and rails that are not in the key, so sharing by key
    // would mix up different strips. Files are cached by name in LoadCachedMeshFile instead.
    if (_shape != MeshShape::TrackStrip && _shape != MeshShape::File && _shape != MeshShape::None)
        if (auto hit = cache[k].lock()) return mesh_ = hit;
    switch (_shape) {
        case MeshShape::None:
            break;
        case MeshShape::Box:
            mesh_ = meshes::Box(_size);
            break;
        case MeshShape::Cylinder:
            mesh_ = meshes::Cylinder(_size.x * 0.5f, _size.y, _segments);
            break;
        case MeshShape::Capsule:
            // The last count follows from the segments but never drops below 2: 24 segments give 8
            // here and 16 for the sphere.
            mesh_ = meshes::Capsule(_size.x * 0.5f, _size.y, _segments, std::max(_segments / 3, 2));
            break;
        case MeshShape::Sphere:
            mesh_ = meshes::Sphere(_size.x * 0.5f, _segments, std::max(_segments * 2 / 3, 2));
            break;
        case MeshShape::Plane:
            mesh_ = meshes::Plane(_size.x, _size.z, std::max(_segments, 1));
            break;
        case MeshShape::Ramp:
            mesh_ = meshes::Ramp(_size.x, _size.y, _size.z);
            break;
        case MeshShape::TrackStrip:
            mesh_ = meshes::TrackStrip(_points, _width, _railHeight);
            return mesh_;
        case MeshShape::File:
            mesh_ = LoadCachedMeshFile(_file, this);
            return mesh_;
    }
    if (mesh_) cache[k] = mesh_;
    return mesh_;
}

const Mesh* MeshRenderer::meshForDrawing() {
    // The filter is remembered between frames and looked up again once its destruction has been
    // requested.
    if (!filter_ || filter_->destroyRequested()) filter_ = GetComponent<MeshFilter>();
    if (!filter_) return nullptr;
    return filter_->sharedMesh().get();
}

const MeshPtr& SkinnedMeshRenderer::sharedMesh() {
    if (!loaded_) {
        // One attempt only, whether or not the load succeeds.
        loaded_ = true;
        if (!mesh_ && !_meshFile.empty()) mesh_ = LoadCachedMeshFile(_meshFile, this);
    }
    return mesh_;
}

void SkinnedMeshRenderer::set_sharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    loaded_ = true;
    // The baked copy is recognised by its source's address, and a new mesh could be allocated
    // where the old one was. Clearing the pointer forces a fresh copy.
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
    if (index < 0 || index >= blendShapeCount()) {
        Log::Warning(
            "SkinnedMeshRenderer: blend shape index " + std::to_string(index) + " out of range",
            this);
        return;
    }
    // The weight list may be shorter than the shape list; the gap up to this index is filled with
    // zeros.
    if (index >= static_cast<int>(_blendShapeWeights.size()))
        _blendShapeWeights.resize(index + 1, 0.0f);
    _blendShapeWeights[index] = weight;
}

// Returns the shared mesh itself while the weights are zero, so unmorphed renderers need no copy.
// Otherwise it reuses the baked copy if source and weights are unchanged, or resets that copy to
// the rest pose and adds the weighted offsets.
const Mesh* SkinnedMeshRenderer::bakedMesh() {
    const MeshPtr& src = sharedMesh();
    if (!src) return nullptr;
    const int shapes = src->blendShapeCount();
    bool any = false;
    for (int i = 0; i < shapes && i < static_cast<int>(_blendShapeWeights.size()); ++i)
        if (_blendShapeWeights[i] != 0) any = true;
    if (!any) return src.get();
    if (baked_ && bakedFrom_ == src.get() && bakedWeights_ == _blendShapeWeights)
        return baked_.get();
    if (!baked_ || bakedFrom_ != src.get()) {
        // The full copy is needed only for a new source. Its blend shapes are cleared because the
        // offsets are read from the source.
        baked_ = std::make_unique<Mesh>(*src);
        baked_->blendShapes.clear();
        bakedFrom_ = src.get();
    }
    // Start from the rest pose each time so weights do not accumulate.
    baked_->vertices = src->vertices;
    baked_->normals = src->normals;
    bool normalsMoved = false;
    for (int i = 0; i < shapes && i < static_cast<int>(_blendShapeWeights.size()); ++i) {
        // A weight of 50 becomes 0.5 and adds half of the shape's offsets.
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
    // Adding offsets changes the length of the normals, so they are brought back to unit length
    // once, after the last shape.
    if (normalsMoved)
        for (Vector3& n : baked_->normals) n = Normalized(n);
    baked_->MarkChanged();
    // Kept for the comparison at the top, which skips baking until a weight differs.
    bakedWeights_ = _blendShapeWeights;
    return baked_.get();
}

}  // namespace engine

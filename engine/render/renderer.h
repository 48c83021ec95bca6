#pragma once
// Components that draw meshes: the common Renderer (materials, shared versus own material
// instances, per-slot property blocks), MeshFilter (which mesh), MeshRenderer and the
// SkinnedMeshRenderer with blend-shape weights applied on the CPU.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer : public Component {
  public:
    ~Renderer() override;

    // Stored field: the shared materials, one per slot (asset references).
    std::vector<Ref<Material>> _materials;

    // The first slot's shared material; setting it drops the slot's own instance.
    Material* sharedMaterial() const;
    void set_sharedMaterial(Material* m);
    Material* GetSharedMaterial(int slot) const;
    void SetSharedMaterial(int slot, Material* m);
    int materialCount() const { return static_cast<int>(_materials.size()); }
    // This renderer's own copy of the first slot's material, made on first use (later changes to
    // the shared material no longer show here). Null when the slot has no material.
    Material* material();
    Material* GetMaterial(int slot);
    bool HasOwnMaterial(int slot) const;
    // What a slot draws with: its own instance when one was made, else the shared material.
    const Material* materialForDrawing(int slot) const;

    // Property blocks: the block for every slot, or for one slot (a slot block wins).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int slot);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int slot) const;
    bool HasPropertyBlock() const;
    const MaterialPropertyBlock* propertyBlockForDrawing(int slot) const;

    // The mesh drawn this frame (null: nothing to draw).
    virtual const Mesh* meshForDrawing() = 0;
    // The same when the mesh covers about `pixelRadius` pixels from its centre to its outline: a
    // round shape may give a coarser copy whose outline lies within `tolerance` pixels of it.
    virtual const Mesh* meshForDrawing(float pixelRadius, float tolerance) {
        (void)pixelRadius;
        (void)tolerance;
        return meshForDrawing();
    }
    // World-space box around the drawn mesh.
    Bounds bounds();
    // Set by the renderer after each frame: was it inside a camera's view?
    bool isVisible = false;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Renderer*>& enabledRenderers();

  private:
    friend struct RendererSlot;
    std::vector<std::unique_ptr<Material>> own_;
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    std::vector<MaterialPropertyBlock> slotBlocks_;
    std::vector<bool> hasSlotBlock_;
    int listSlot_ = -1;
};

// Which mesh an object shows: a procedural shape built from the stored fields, a mesh file, or a
// mesh set from code.
enum class MeshShape : int {
    None = 0,
    Box,
    Cylinder,
    Capsule,
    Sphere,
    Plane,
    Ramp,
    TrackStrip,
    File
};

class MeshFilter : public Component {
  public:
    MeshShape _shape = MeshShape::None;
    Vector3 _size{1, 1, 1};  // box: size; cylinder/capsule: (diameter, height, -); sphere: x is
                             // the diameter; plane and ramp: (width, height, length)
    int _segments = 24;
    std::string _file;             // mesh file under the assets folder, for MeshShape::File
    std::vector<Vector3> _points;  // track strip centre line
    float _width = 20;             // track strip width
    float _railHeight = 0;         // track strip rails

    // The mesh, built (and cached by its description) on first use.
    const MeshPtr& sharedMesh();
    void set_sharedMesh(MeshPtr m) {
        mesh_ = std::move(m);
        built_ = true;
        fromShape_ = false;
    }
    // A sphere, capsule or cylinder built from the description with fewer segments, when one
    // that covers `pixelRadius` pixels keeps its outline within `tolerance` pixels of the
    // authored one; otherwise the shared mesh. Coarser copies are shared like the meshes.
    const Mesh* RoundMeshFor(float pixelRadius, float tolerance);

  private:
    static constexpr int kCoarseSegments[] = {6, 8, 12, 16};
    MeshPtr mesh_;
    bool built_ = false;
    bool fromShape_ = false;
    MeshPtr coarse_[std::size(kCoarseSegments)];
};

class MeshRenderer : public Renderer {
  public:
    const Mesh* meshForDrawing() override;
    const Mesh* meshForDrawing(float pixelRadius, float tolerance) override;

  private:
    MeshFilter* filter_ = nullptr;
};

// Blend shapes are morph targets: weight w (0..100) of shape i adds w/100 of its offsets.
class SkinnedMeshRenderer : public Renderer {
  public:
    std::string _meshFile;  // mesh file under the assets folder (or set sharedMesh from code)
    std::vector<float> _blendShapeWeights;

    const MeshPtr& sharedMesh();
    void set_sharedMesh(MeshPtr m);
    int blendShapeCount();
    float GetBlendShapeWeight(int index) const;
    // Ignored for an index out of range (as engines do, with a warning).
    void SetBlendShapeWeight(int index, float weight);

    // The mesh with the current weights applied; recomputed only after a weight changed.
    const Mesh* bakedMesh();
    const Mesh* meshForDrawing() override { return bakedMesh(); }

  private:
    MeshPtr mesh_;
    bool loaded_ = false;
    std::unique_ptr<Mesh> baked_;
    std::vector<float> bakedWeights_;
    const Mesh* bakedFrom_ = nullptr;
};

}  // namespace engine

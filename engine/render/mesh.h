#pragma once
// Triangle meshes held on the CPU. The renderer uploads a mesh when it first draws it and again
// whenever `version` moves on, so code that edits the arrays calls MarkChanged(). Meshes are shared
// between renderers through std::shared_ptr; a mesh's GPU buffers go with the mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Per-vertex offsets of one morph target, added with weight/100 (weights run 0..100).
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;  // empty: normals are not morphed
};

// Buffers a graphics backend keeps for a mesh; opaque to everything else.
struct GpuMeshHandle {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    uint64_t uploadedVersion = 0;
    bool clearVertices = false;  // some vertex colour is (almost) fully transparent
    void (*release)(GpuMeshHandle&) = nullptr;
};

class Mesh {
  public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh& other);  // copies the arrays, not the GPU buffers
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;      // empty: white
    std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points outward
    std::vector<BlendShape> blendShapes;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    int GetBlendShapeIndex(const std::string& shapeName) const;  // -1 when missing

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    // Call after editing the arrays: recomputes the bounds and schedules a re-upload.
    void MarkChanged();
    uint64_t version() const { return version_; }

    // Appends `other` moved by `m` (positions and normals).
    void Append(const Mesh& other, const Matrix4x4& m = Matrix4x4(1));
    // Checks the arrays agree with each other; the reason in `error` when not.
    bool Validate(std::string* error = nullptr) const;

    GpuMeshHandle gpu;

  private:
    Bounds bounds_;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Procedural meshes, centred on the origin unless noted, y up, z forward.
namespace meshes {
MeshPtr Box(const Vector3& size = Vector3(1));
// Axis along y.
MeshPtr Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
// Axis along y; `height` includes both caps.
MeshPtr Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// In the xz plane facing up, `subdivisions` quads per side.
MeshPtr Plane(float width = 10, float depth = 10, int subdivisions = 1);
// A wedge rising along +z from height 0 at z = -length/2 to `height` at z = +length/2, its base
// on y = 0.
MeshPtr Ramp(float width = 4, float height = 1, float length = 4);
// A ribbon along a centre line (at least two points), `width` wide, its top facing the local up;
// v runs along the length in metres so a texture repeats along the track. With `railHeight` > 0 low
// rails run along both edges.
MeshPtr TrackStrip(const std::vector<Vector3>& centre, float width, float railHeight = 0,
                   float railWidth = 0.3f);
}  // namespace meshes

}  // namespace engine

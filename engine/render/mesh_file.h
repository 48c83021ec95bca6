#pragma once
// The authored mesh format: a small line-based text file, easy to write from any tool.
//
//   gravelrun-mesh 1
//   v x y z        vertex position (one line per vertex)
//   n x y z        vertex normal (none, or one per vertex)
//   t u v          texture coordinate (none, or one per vertex)
//   c r g b a      vertex colour (none, or one per vertex)
//   f a b c        triangle of 0-based vertex indices, cross(b - a, c - a) pointing outward
//   shape NAME     starts a blend shape; the dv (and optional dn) lines after it give one
//   dv x y z       position offset per vertex at full weight
//   dn x y z       normal offset per vertex
//   # ...          comment
//
// Missing normals are computed from the triangles.
#include <string>

#include "engine/render/mesh.h"

namespace engine {

// The mesh in `text`; null with the reason (and line number) in `error` when it is malformed.
MeshPtr ParseMeshText(const std::string& text, std::string* error = nullptr);
MeshPtr LoadMeshFile(const std::string& path, std::string* error = nullptr);
std::string WriteMeshText(const Mesh& mesh);
bool SaveMeshFile(const Mesh& mesh, const std::string& path);

}  // namespace engine

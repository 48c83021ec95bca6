/*
 * Holds the CPU side of triangle meshes: copying, bounds, normals, joining and checking, followed
 * by builders for basic shapes and track ribbons. Each builder fills the arrays of a fresh mesh,
 * directly or through the Quad and Lathe helpers, and ends in Finish, which names it and calls
 * MarkChanged. MarkChanged refreshes the bounds and moves the version on, so it has to come after
 * the last edit to the arrays. The builders wind triangles so that cross(b - a, c - a) points
 * outward, the same rule RecalculateNormals depends on.
 */
#include "engine/render/mesh.h"

#include <cmath>

namespace engine {

// The release callback is null until something sets it, so a mesh that has no GPU buffers is
// destroyed without a call.
Mesh::~Mesh() {
    if (gpu.release) gpu.release(gpu);
}

// Leaves gpu and version_ at their defaults. If the handle were copied too, both destructors would
// release the same buffers.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      colors(o.colors),
      indices(o.indices),
      blendShapes(o.blendShapes),
      bounds_(o.bounds_) {}

// With duplicate names the first shape wins.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        // An empty mesh gets default bounds, since there is no first vertex to start from.
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Extents are half sizes: corners (0,0,0) and (2,4,6) give centre (1,2,3) and extents (1,2,3).
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    // Writing the test as i + 2 < size avoids unsigned underflow on an empty array and ignores an
    // incomplete last triangle.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // ParseMeshText calls this before Validate, so indices may still be out of range here;
        // such triangles are skipped.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // makes large triangles weigh more in the sums.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = Normalized(n);
}

// Normals are not touched; code that moves vertices calls RecalculateNormals itself if it needs
// them.
void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

void Mesh::Append(const Mesh& other, const Matrix4x4& m) {
    // Taken before any vertex is added, because the appended indices are shifted by the old vertex
    // count.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2,1,1), a
    // normal along (1,1,0) becomes (0.5,1,0) before it is normalised again.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool hadColors = !colors.empty() || !other.colors.empty();
    // If either mesh has colours the result needs one per vertex, so the vertices already here are
    // filled with white first.
    if (hadColors && colors.size() < vertices.size())
        colors.resize(vertices.size(), Color::White());
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vector3(m * Vector4(other.vertices[i], 1)));
        // Gaps in the other mesh are filled with an up normal, a zero uv and white, so each
        // appended vertex adds one entry to each array in use.
        normals.push_back(i < other.normals.size() ? Normalized(nm * other.normals[i]) : vec::up);
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2(0));
        if (hadColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color::White());
    }
    // With 4 vertices already present, index 2 of the other mesh becomes 6.
    for (uint32_t idx : other.indices) indices.push_back(base + idx);
    MarkChanged();
}

// Stops at the first mismatch and leaves `error` untouched on success. Normals, uv and colours may
// be empty, but otherwise need exactly one entry per vertex.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n)
        return fail("normal count differs from vertex count");
    if (!uv.empty() && uv.size() != n) return fail("uv count differs from vertex count");
    if (!colors.empty() && colors.size() != n)
        return fail("colour count differs from vertex count");
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= n) return fail("index out of range");
    for (const BlendShape& s : blendShapes) {
        // Position offsets are required for each shape, while normal offsets may be left out
        // altogether.
        if (s.deltaVertices.size() != n) return fail("blend shape vertex count differs");
        if (!s.deltaNormals.empty() && s.deltaNormals.size() != n)
            return fail("blend shape normal count differs");
    }
    return true;
}

namespace meshes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a flat quad a-b-c-d (counter-clockwise seen from the side its normal points to).
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 uvScale = Vector2(1)) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // Only a, b and c decide the normal, so d has to lie in their plane for the quad to be flat.
    const Vector3 n = Normalized(glm::cross(b - a, c - a));
    const Vector3 p[4] = {a, b, c, d};
    const Vector2 t[4] = {{0, 0}, {uvScale.x, 0}, {uvScale.x, uvScale.y}, {0, uvScale.y}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(p[i]);
        m.normals.push_back(n);
        m.uv.push_back(t[i]);
    }
    // Two triangles share the a-c diagonal: base 4 gives 4,5,6 and 4,6,7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Has to run after the arrays are filled, or the bounds would miss later vertices.
MeshPtr Finish(MeshPtr m, const char* name) {
    m->name = name;
    m->MarkChanged();
    return m;
}

// A surface of revolution around y from a profile of (radius, y, normal radial part, normal y).
MeshPtr Lathe(const std::vector<Vector4>& profile, int segments, const char* name) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // The first column is repeated at the end so u can reach 1 at the seam instead of jumping
        // back to 0; 24 segments make 25 vertices per row.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const Vector4& p = profile[r];
            m->vertices.push_back({p.x * sa, p.y, p.x * ca});
            m->normals.push_back(Normalized({p.z * sa, p.w, p.z * ca}));
            // v follows the row number, not the distance along the profile. The max avoids
            // dividing by zero for a single row.
            m->uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1))});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // i0 and i1 lie on the lower row, i2 and i3 right above them. With 3 segments the
            // stride is 4, so r = 1, s = 2 gives 6, 7, 10 and 11.
            const uint32_t i0 = r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            // Rows go upward; counter-clockwise from outside.
            m->indices.insert(m->indices.end(), {i0, i1, i3, i0, i3, i2});
        }
    }
    return Finish(m, name);
}

}  // namespace

// Faces do not share corners: 24 vertices rather than 8, so that each face keeps its own flat
// normal and full uv square.
MeshPtr Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    const float x = h.x, y = h.y, z = h.z;
    Quad(*m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z});      // front (+z)
    Quad(*m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z});  // back
    Quad(*m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z});      // right
    Quad(*m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z});  // left
    Quad(*m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z});      // top
    Quad(*m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z});  // bottom
    return Finish(m, "Box");
}

// Lathe makes the open side from a two-row profile, then two caps are added to the same mesh. The
// segment count is clamped here as it is in Lathe, so the rims line up.
MeshPtr Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    auto side = Lathe({{radius, -h, 1, 0}, {radius, h, 1, 0}}, segments, "Cylinder");
    // Caps as fans with their own flat normals.
    segments = std::max(segments, 3);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? h : -h;
        const Vector3 n = cap ? vec::up : -vec::up;
        const uint32_t centre = static_cast<uint32_t>(side->vertices.size());
        side->vertices.push_back({0, y, 0});
        side->normals.push_back(n);
        side->uv.push_back({0.5f, 0.5f});
        // The rim gets new vertices because those from Lathe carry sideways normals, which would
        // shade the cap edge as round.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            side->vertices.push_back({radius * std::sin(a), y, radius * std::cos(a)});
            side->normals.push_back(n);
            side->uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = centre + 1 + s, b = a + 1;
            // The angle runs counter-clockwise seen from above, so the bottom cap swaps a and b to
            // face down.
            if (cap)
                side->indices.insert(side->indices.end(), {centre, a, b});
            else
                side->indices.insert(side->indices.end(), {centre, b, a});
        }
    }
    return Finish(side, "Cylinder");
}

// Builds one profile from pole to pole and lets Lathe spin it. With radius 0.5 and height 2 the
// straight part spans y = -0.5 to 0.5 and the poles sit at -1 and 1.
MeshPtr Capsule(float radius, float height, int segments, int rings) {
    rings = std::max(rings, 2);
    // A height below twice the radius leaves no straight part, and the result is a sphere of the
    // given radius, taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vector4> profile;
    // Bottom hemisphere from the pole up, then the top one.
    for (int i = 0; i <= rings; ++i) {
        const float t = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(
            {radius * std::cos(t), -half + radius * std::sin(t), std::cos(t), std::sin(t)});
    }
    // The equator row appears again at +half; the band Lathe makes between the two equator rows is
    // the straight wall.
    for (int i = 0; i <= rings; ++i) {
        const float t = (kPi / 2) * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(
            {radius * std::cos(t), half + radius * std::sin(t), std::cos(t), std::sin(t)});
    }
    return Lathe(profile, segments, "Capsule");
}

MeshPtr Sphere(float radius, int segments, int rings) {
    // Two rings is the least that has a row between the poles; with one, both rows would have
    // almost no radius.
    rings = std::max(rings, 2);
    std::vector<Vector4> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The cosine and sine already form a unit normal, so they serve for both position and
        // normal.
        profile.push_back({radius * std::cos(t), radius * std::sin(t), std::cos(t), std::sin(t)});
    }
    return Lathe(profile, segments, "Sphere");
}

// Neighbouring quads share vertices: 2 subdivisions give 9 vertices and 8 triangles.
MeshPtr Plane(float width, float depth, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(subdivisions, 1);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            m->vertices.push_back({(u - 0.5f) * width, 0, (v - 0.5f) * depth});
            m->normals.push_back(vec::up);
            m->uv.push_back({u, v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // With n = 2 the stride is 3, so the quad at j = 1, i = 0 uses a = 3, b = 4, c = 6 and
            // d = 7.
            const uint32_t a = j * stride + i, b = a + 1, c = a + stride, d = c + 1;
            // Seen from above (+y), x right and z up the screen: a b d c is counter-clockwise.
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return Finish(m, "Plane");
}

MeshPtr Ramp(float width, float height, float length) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, z = length * 0.5f;
    Quad(*m, {x, 0, -z}, {-x, 0, -z}, {-x, height, z}, {x, height, z});  // slope
    Quad(*m, {-x, 0, z}, {x, 0, z}, {x, height, z}, {-x, height, z});    // high end (+z)
    Quad(*m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z});            // bottom
    // Side triangles.
    for (int side = 0; side < 2; ++side) {
        const float sx = side ? x : -x;
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        const Vector3 n = side ? vec::right : -vec::right;
        for (Vector3 p : {Vector3(sx, 0, -z), Vector3(sx, 0, z), Vector3(sx, height, z)}) {
            m->vertices.push_back(p);
            m->normals.push_back(n);
            // u runs along the length and v up the height; the max keeps a ramp of zero height
            // from dividing by zero.
            m->uv.push_back({(p.z + z) / length, p.y / std::max(height, 1e-6f)});
        }
        // Both sides list their points in the same order, so one of them needs the opposite
        // winding to face outward.
        if (side)
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1});
        else
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    }
    return Finish(m, "Ramp");
}

// First works out a sideways axis, an up axis and the distance travelled at each centre point,
// then lays bands of quads along those frames.
MeshPtr TrackStrip(const std::vector<Vector3>& centre, float width, float railHeight,
                   float railWidth) {
    auto m = std::make_shared<Mesh>();
    // Fewer than two points have no direction, so the result is a named mesh with no geometry.
    if (centre.size() < 2) return Finish(m, "TrackStrip");
    const size_t n = centre.size();
    std::vector<Vector3> side(n), up(n);
    std::vector<float> along(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // The direction spans both neighbours, which smooths bends; the ends use their single
        // neighbour. With 5 points, point 0 uses 1 - 0 and point 4 uses 4 - 3.
        const Vector3 fwd = Normalized(centre[std::min(i + 1, n - 1)] - centre[i == 0 ? 0 : i - 1]);
        Vector3 s = Normalized(glm::cross(vec::up, fwd));
        // A track running straight up or down is parallel to vec::up and the cross product
        // vanishes, so a fixed side is used.
        if (SqrMagnitude(s) < 1e-6f) s = vec::right;
        side[i] = s;
        // Tilts with the slope, so rails stand perpendicular to the road rather than to the
        // ground.
        up[i] = Normalized(glm::cross(fwd, s));
        if (i > 0) along[i] = along[i - 1] + Distance(centre[i], centre[i - 1]);
    }
    // Cross-section points from left to right: the road, then (optionally) the two rails.
    auto strip = [&](float offsetA, float heightA, float offsetB, float heightB, float uA,
                     float uB) {
        // Each band adds its own vertices, two per centre point, so bands that meet at an edge
        // share none.
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (size_t i = 0; i < n; ++i) {
            const Vector3 a = centre[i] + side[i] * offsetA + up[i] * heightA;
            const Vector3 b = centre[i] + side[i] * offsetB + up[i] * heightB;
            m->vertices.push_back(a);
            m->vertices.push_back(b);
            m->uv.push_back({uA, along[i]});
            m->uv.push_back({uB, along[i]});
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            m->indices.insert(m->indices.end(), {a0, a1, b1, a0, b1, b0});
        }
    };
    const float hw = width * 0.5f;
    // Each band runs from A to B across the track; its face points along cross(forward, B - A).
    strip(-hw, 0, hw, 0, 0, 1);  // the road
    if (railHeight > 0) {
        const float rw = railWidth, rh = railHeight;
        strip(-hw, rh, -hw, 0, 0, 1);            // left rail, face toward the road
        strip(-hw - rw, rh, -hw, rh, 0, 1);      // left rail top
        strip(-hw - rw, 0, -hw - rw, rh, 0, 1);  // left rail, outer face
        strip(hw, 0, hw, rh, 0, 1);              // right rail, face toward the road
        strip(hw, rh, hw + rw, rh, 0, 1);        // right rail top
        strip(hw + rw, rh, hw + rw, 0, 0, 1);    // right rail, outer face
    }
    // The bands add no normals, so they are computed here. As bands share no vertices, shading is
    // smooth along the track but stays sharp between road and rail.
    m->RecalculateNormals();
    return Finish(m, "TrackStrip");
}

}  // namespace meshes
}  // namespace engine

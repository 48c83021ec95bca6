/*
 * Converts meshes to and from a line-based text format, in memory or on disk. Parsing fills a
 * fresh mesh line by line, computes normals if none were given, checks that the arrays agree, and
 * only then hands the mesh out. The file functions are thin wrappers that add opening, naming and
 * error paths around the text ones. The order of lines is free, except that the header comes first
 * and the offsets of a blend shape follow its shape line.
 */
#include "engine/render/mesh_file.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Authored meshes are small; anything beyond this is a broken file, not a mesh.
constexpr size_t kMaxElements = 4'000'000;

}  // namespace

// A failure at any step returns null and drops the partly built mesh. `error` is written only on
// failure.
MeshPtr ParseMeshText(const std::string& text, std::string* error) {
    auto m = std::make_shared<Mesh>();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool headerSeen = false;
    auto fail = [&](const std::string& why) -> MeshPtr {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    size_t elements = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        // Blank and comment lines are skipped before the header test, so they may stand above the
        // header. They still count towards the line number.
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (!headerSeen) {
            int version = 0;
            if (tag != "gravelrun-mesh" || !(ls >> version) || version != 1)
                return fail("expected the header \"gravelrun-mesh 1\"");
            headerSeen = true;
            continue;
        }
        // Each data line counts as one element whatever its kind, which bounds the memory a broken
        // file can claim.
        if (++elements > kMaxElements) return fail("too many elements");
        auto read3 = [&](Vector3& v) { return static_cast<bool>(ls >> v.x >> v.y >> v.z); };
        if (tag == "v" || tag == "n" || tag == "dv" || tag == "dn") {
            Vector3 v;
            if (!read3(v)) return fail("expected three numbers after " + tag);
            if (tag == "v")
                m->vertices.push_back(v);
            else if (tag == "n")
                m->normals.push_back(v);
            else if (m->blendShapes.empty())
                return fail(tag + " before any shape line");
            else if (tag == "dv")
                m->blendShapes.back().deltaVertices.push_back(v);
            else
                m->blendShapes.back().deltaNormals.push_back(v);
        } else if (tag == "t") {
            Vector2 t;
            if (!(ls >> t.x >> t.y)) return fail("expected two numbers after t");
            m->uv.push_back(t);
        } else if (tag == "c") {
            Color c;
            if (!(ls >> c.r >> c.g >> c.b)) return fail("expected three or four numbers after c");
            // Alpha is optional: "c 1 0 0" gives opaque red.
            if (!(ls >> c.a)) c.a = 1;
            m->colors.push_back(c);
        } else if (tag == "f") {
            // Read as signed 64-bit so a negative index is seen as negative, not wrapped into a
            // large unsigned one.
            long long a, b, c;
            if (!(ls >> a >> b >> c)) return fail("expected three indices after f");
            for (long long i : {a, b, c}) {
                // Only makes the cast below fit. The comparison with the vertex count waits for
                // Validate, since f lines may come before the v lines they use.
                if (i < 0 || i >= static_cast<long long>(kMaxElements))
                    return fail("index out of range");
                m->indices.push_back(static_cast<uint32_t>(i));
            }
        } else if (tag == "shape") {
            BlendShape s;
            // The name ends at the first space, so a shape name is a single word.
            if (!(ls >> s.name)) return fail("shape needs a name");
            m->blendShapes.push_back(std::move(s));
        } else {
            return fail("unknown line kind \"" + tag + "\"");
        }
    }
    // Also reached by text that holds nothing but comments and blank lines.
    if (!headerSeen) return fail("empty file");
    // Has to wait for the whole text, because a vertex may be used by triangles on later lines.
    if (m->normals.empty()) m->RecalculateNormals();
    std::string why;
    if (!m->Validate(&why)) return fail(why);
    m->MarkChanged();
    return m;
}

MeshPtr LoadMeshFile(const std::string& path, std::string* error) {
    // Binary mode passes the bytes on unchanged; a carriage return at a line end counts as white
    // space to the parser.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    // The reason is collected locally so the path can be put in front of it.
    std::string why;
    MeshPtr m = ParseMeshText(ss.str(), &why);
    if (!m && error) *error = path + ": " + why;
    if (m) m->name = path;
    return m;
}

// Numbers use the stream's default six significant digits, so 1.2345678 is written as 1.23457. The
// mesh name and bounds are not stored.
std::string WriteMeshText(const Mesh& mesh) {
    std::ostringstream o;
    o << "gravelrun-mesh 1\n";
    for (const Vector3& v : mesh.vertices) o << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const Vector3& v : mesh.normals) o << "n " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const Vector2& t : mesh.uv) o << "t " << t.x << ' ' << t.y << '\n';
    for (const Color& c : mesh.colors)
        o << "c " << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a << '\n';
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        o << "f " << mesh.indices[i] << ' ' << mesh.indices[i + 1] << ' ' << mesh.indices[i + 2]
          << '\n';
    for (const BlendShape& s : mesh.blendShapes) {
        // The shape line has to precede its offsets, as the parser adds them to the latest shape.
        o << "shape " << s.name << '\n';
        for (const Vector3& v : s.deltaVertices)
            o << "dv " << v.x << ' ' << v.y << ' ' << v.z << '\n';
        for (const Vector3& v : s.deltaNormals)
            o << "dn " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    }
    return o.str();
}

// Opening empties a file that already exists at the path.
bool SaveMeshFile(const Mesh& mesh, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << WriteMeshText(mesh);
    return static_cast<bool>(f);
}

}  // namespace engine

// level-generate: writes a level scene from a level description. The layout (track, obstacles,
// riders, way points) is computed from the description's seed; the finish's block grid and the
// decorations are laid by the game's own authoring operations (Finish.Generate,
// PlacementGenerator.Generate) run on the track in a headless runtime, and captured back.
#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/gravelrun-edit/layout/level_layout.h"
#include "content_project.h"
#include "edit_command.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh.h"
#include "game/race/finish.h"
#include "game/race/finish_block.h"
#include "game/race/placement_generator.h"
#include "scene_capture.h"
#include "scene_document.h"

namespace gravelrun::edit {

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

constexpr const char* kRace = "gravelrun.Race.";

// Gives the full type name of a race component: T("Point") is "gravelrun.Race.Point".
std::string T(const char* shortName) {
    return std::string(kRace) + shortName;
}

// Shifts a line sideways in the horizontal plane, positive to the right, and then up. It needs at
// least two distinct points, since the sideways direction comes from the neighbours.
std::vector<Vector3> Offset(const std::vector<Vector3>& centre, float lateral, float up) {
    std::vector<Vector3> out;
    out.reserve(centre.size());
    const size_t n = centre.size();
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, so both segments at a bend
        // count; the first and last points use their one neighbour. On a line along z, a lateral
        // of 5 moves x by 5.
        const Vector3 fwd =
            glm::normalize(centre[std::min(i + 1, n - 1)] - centre[i == 0 ? 0 : i - 1]);
        const Vector3 side = glm::normalize(glm::cross(Vector3(0, 1, 0), fwd));
        out.push_back(centre[i] + side * lateral + Vector3(0, up, 0));
    }
    return out;
}

Json Points(const std::vector<Vector3>& v) {
    Json a = Json::array();
    for (const Vector3& p : v) a.push_back(Vec(p));
    return a;
}

// The collider of a strip: the road the renderer draws, and for rails a bank leaning out from
// each edge rather than the drawn upright face, so a rider pressed against a rail in a bend slides
// along it instead of wedging in the corner between road and rail. Above the drawn rail the bank
// goes on up, steeper, as an unseen fence `fenceHeight` high: a rider thrown high beside a rail
// comes down on the road rather than on a rail top it could stand on and never leave.
Json StripCollider(const std::vector<Vector3>& centre, float width, float railHeight,
                   float fenceHeight, float footRadius) {
    engine::MeshPtr m = engine::meshes::TrackStrip(centre, width, 0);
    Json vertices = Json::array(), triangles = Json::array();
    for (const Vector3& v : m->vertices) vertices.push_back(Vec(v));
    for (uint32_t i : m->indices) triangles.push_back(i);
    if (railHeight > 0) {
        // The bank's profile across the rail, outward from the road's edge: a rounded foot (a
        // circle wider than a rider's capsule, so the capsule never sits in a crease between two
        // faces, where every sweep starts in contact and a rider is pinned), a straight climb to
        // the rail's height, then the fence.
        const float hw = width * 0.5f;
        const float slope = std::atan2(1.0f, 0.6f);  // the bank's angle from the road
        std::vector<engine::Vector2> profile;
        const int arcSteps = 5;
        for (int k = 0; k <= arcSteps; ++k) {
            const float a = slope * static_cast<float>(k) / arcSteps;
            profile.emplace_back(footRadius * std::sin(a), footRadius * (1 - std::cos(a)));
        }
        const engine::Vector2 arcEnd = profile.back();
        if (arcEnd.y < railHeight)
            profile.emplace_back(arcEnd.x + (railHeight - arcEnd.y) * 0.6f, railHeight);
        if (fenceHeight > 0)
            profile.emplace_back(profile.back().x + fenceHeight * 0.15f, railHeight + fenceHeight);
        for (int side : {-1, 1}) {
            std::vector<std::vector<Vector3>> rows;
            for (const engine::Vector2& q : profile)
                rows.push_back(Offset(centre, side * (hw + q.x), q.y));
            const int64_t base = static_cast<int64_t>(vertices.size());
            const int64_t perSample = static_cast<int64_t>(rows.size());
            for (size_t i = 0; i < centre.size(); ++i)
                for (const std::vector<Vector3>& row : rows) vertices.push_back(Vec(row[i]));
            for (int64_t i = 0; i + 1 < static_cast<int64_t>(centre.size()); ++i)
                for (int64_t r = 0; r + 1 < perSample; ++r) {
                    const int64_t a0 = base + perSample * i + r, b0 = a0 + 1;
                    const int64_t a1 = a0 + perSample, b1 = a1 + 1;
                    for (int64_t v : {a0, a1, b1, a0, b1, b0}) triangles.push_back(v);
                }
        }
    }
    return Json{{"vertices", vertices}, {"triangles", triangles}};
}

// A fork's divider: the distances along it at which its drawn strip and its collider are sampled
// (its ends, the track's own samples between, and a point `taper` in from each end).
std::vector<float> DividerSamples(const LevelDescription& d, const ForkDescription& f,
                                  float taper) {
    std::vector<float> out = {f.at, f.at + taper};
    for (float s = std::ceil(f.at / d.sampleStep) * d.sampleStep; s < f.at + f.length;
         s += d.sampleStep)
        if (s > f.at + taper && s < f.at + f.length - taper) out.push_back(s);
    out.push_back(f.at + f.length - taper);
    out.push_back(f.at + f.length);
    return out;
}

// The divider's collider: upright faces as high as the drawn barrier, then a steep roof up to an
// unseen fence (a rider thrown onto it slides off into a branch instead of riding the top), and
// in plan a blade at each end, `taper` long, so a rider that meets a nose is turned aside into a
// branch rather than stopped.
Json DividerCollider(const LevelLayout& L, const LevelDescription& d, const ForkDescription& f) {
    const float taper = 3;
    const float half = f.dividerWidth * 0.5f, top = f.dividerHeight + d.fenceHeight;
    Json vertices = Json::array(), triangles = Json::array();
    const std::vector<float> along = DividerSamples(d, f, taper);
    const int64_t perRow = 6;
    for (float s : along) {
        const float k = std::clamp(std::min(s - f.at, f.at + f.length - s) / taper, 0.1f, 1.0f);
        const TrackFrame frame = L.FrameAt(s, f.divider);
        const engine::Vector2 profile[perRow] = {
            {-half * k, -0.2f}, {-half * k, f.dividerHeight}, {-0.1f * k, top},
            {0.1f * k, top},    {half * k, f.dividerHeight},  {half * k, -0.2f}};
        for (const engine::Vector2& q : profile)
            vertices.push_back(Vec(frame.position + frame.right * q.x + Vector3(0, q.y, 0)));
    }
    const int64_t rows = static_cast<int64_t>(along.size());
    for (int64_t i = 0; i + 1 < rows; ++i)
        for (int64_t r = 0; r + 1 < perRow; ++r) {
            const int64_t a0 = perRow * i + r, b0 = a0 + 1, a1 = a0 + perRow, b1 = a1 + 1;
            for (int64_t v : {a0, a1, b1, a0, b1, b0}) triangles.push_back(v);
        }
    // The two ends closed.
    for (int64_t base : {int64_t{0}, perRow * (rows - 1)})
        for (int64_t r = 1; r + 1 < perRow; ++r)
            for (int64_t v : {base, base + r, base + r + 1}) triangles.push_back(v);
    return Json{{"vertices", vertices}, {"triangles", triangles}};
}

// World positions of way points laid out along the track.
std::vector<Vector3> PointPositions(const LevelLayout& layout,
                                    const std::vector<WayPoint>& points) {
    std::vector<Vector3> out;
    for (const WayPoint& p : points) out.push_back(layout.FrameAt(p.distance, p.lateral).position);
    return out;
}

class LevelGenerateCommand final : public EditCommand {
  public:
    void Configure(CLI::App& command) override {
        command.add_option("--desc", desc_, "The level description (JSON)")->required();
        command.add_option("--out", out_, "The scene file to write")->required();
    }

    int Run(const EditContext& context) override {
        RegisterContentTypes();
        const fs::path descPath = context.Resolve(desc_);
        std::optional<std::string> text = engine::ReadTextFile(descPath.string());
        if (!text) {
            ReportError("cannot read " + descPath.string());
            return 1;
        }
        // With exceptions switched off, bad JSON comes back as a discarded value, tested below
        // before the description is read.
        Json descJson = Json::parse(*text, nullptr, false);
        LevelDescription d;
        std::string error;
        // Error is still empty when the parse itself failed, which is how the message tells bad
        // JSON from a bad description.
        if (descJson.is_discarded() || !ReadLevelDescription(descJson, d, error)) {
            ReportError(context.ProjectRelative(descPath) + ": " +
                        (error.empty() ? "not valid JSON" : error));
            return 1;
        }
        // Needed before Compose, because LoadTemplate looks for its files under this folder.
        assets_ = context.assetsRoot();
        SceneDocument doc;
        if (!Compose(d, doc)) return 1;
        if (!RunAuthoringOperations(d, doc)) return 1;
        // Done after the authoring operations, so that the objects they added are rounded along
        // with the rest.
        for (Json& o : doc.objects()) RoundNumbers(o, 3);
        const fs::path out = context.Resolve(out_);
        // The scene file is not touched before this point, so an earlier failure leaves the
        // existing one as it was. An unchanged file counts as success.
        return WriteContentFile(out, doc.Write()) == WriteResult::Failed ? 1 : 0;
    }

  private:
    // Reports the reason itself, so callers just return on false. The file is relative to the
    // assets folder.
    bool LoadTemplate(const std::string& role, const LevelDescription& d, Json& out) {
        if (!d.templates.contains(role)) {
            ReportError("the description names no template for \"" + role + "\"");
            return false;
        }
        const std::string file = d.templates[role].get<std::string>();
        std::optional<std::string> text = engine::ReadTextFile((assets_ / file).string());
        // An unreadable file gives a null value and malformed text a discarded one; the next test
        // refuses both, and also a file without "objects".
        out = text ? Json::parse(*text, nullptr, false) : Json();
        if (!text || out.is_discarded() || !out.contains("objects")) {
            ReportError("cannot read the template " + file);
            return false;
        }
        return true;
    }

    // Renderers take a list of materials, here with one entry. A role the description does not
    // name gives an empty reference rather than an error.
    Json Material(const LevelDescription& d, const std::string& role) {
        return Json::array({Json{{"asset", d.materials.value(role, std::string())}}});
    }

    bool Compose(const LevelDescription& description, SceneDocument& doc) {
        Json player, bot, rig, finish;
        std::map<ObstacleKind, Json> obstacleTemplates;
        if (!LoadTemplate("player", description, player) ||
            !LoadTemplate("bot", description, bot) || !LoadTemplate("rig", description, rig) ||
            !LoadTemplate("finish", description, finish))
            return false;
        // The layout keeps the bots' lanes clear of each solid kind by its template's width.
        LevelDescription d = description;
        // The forks lay pads and rocks of their own.
        auto forksUse = [&](ObstacleKind kind) {
            for (const ForkDescription& f : d.roadForks)
                if ((kind == ObstacleKind::Trampoline && f.pads > 0) ||
                    (kind == ObstacleKind::Rock && f.rocks > 0))
                    return true;
            return false;
        };
        for (const ObstacleKindInfo& kind : kObstacleKinds) {
            if (d.count(kind.kind) == 0 && !forksUse(kind.kind)) continue;
            if (!LoadTemplate(kind.role, d, obstacleTemplates[kind.kind])) return false;
            d.halfWidths[KindIndex(kind.kind)] =
                TemplateHalfWidth(obstacleTemplates[kind.kind]["objects"]);
        }
        layout_ = BuildLayout(d);
        const LevelLayout& L = layout_;

        // The ground: the track with its rails, coloured rail tops, the land around it.
        Json& track = doc.AddObject("Track", std::nullopt, Vector3(0), Vector3(0), "Ground");
        doc.AddComponent(track, "engine.Rendering.MeshFilter",
                         {{"_shape", "TrackStrip"},
                          {"_points", Points(L.centre)},
                          {"_width", d.width},
                          {"_railHeight", d.railHeight}});
        doc.AddComponent(track, "engine.Rendering.MeshRenderer",
                         {{"_materials", Material(d, "road")}});
        doc.AddComponent(track, "engine.Physics.MeshCollider",
                         StripCollider(L.centre, d.width, d.railHeight, d.fenceHeight, d.railFoot));
        const int64_t trackId = track["id"].get<int64_t>();
        for (int side : {-1, 1}) {
            Json& rail = doc.AddObject(side < 0 ? "RailLeft" : "RailRight", trackId, Vector3(0));
            doc.AddComponent(rail, "engine.Rendering.MeshFilter",
                             {{"_shape", "TrackStrip"},
                              {"_points", Points(Offset(L.centre, side * (d.width * 0.5f + 0.15f),
                                                        d.railHeight + 0.02f))},
                              {"_width", 0.34}});
            doc.AddComponent(rail, "engine.Rendering.MeshRenderer",
                             {{"_materials", Material(d, "rail")}});
        }
        const std::vector<Vector3> land = Offset(L.centre, 0, -d.terrainDrop);
        Json& terrain = doc.AddObject("Terrain", std::nullopt, Vector3(0), Vector3(0), "Terrain");
        doc.AddComponent(
            terrain, "engine.Rendering.MeshFilter",
            {{"_shape", "TrackStrip"}, {"_points", Points(land)}, {"_width", d.terrainWidth}});
        doc.AddComponent(terrain, "engine.Rendering.MeshRenderer",
                         {{"_materials", Material(d, "terrain")}});
        doc.AddComponent(terrain, "engine.Physics.MeshCollider",
                         StripCollider(land, d.terrainWidth, 0, 0, 0));

        // Way points, and the list the bots read, before the bots (they pick their first
        // target when they are enabled).
        Json& pointsRoot = doc.AddObject("WayPoints", std::nullopt, Vector3(0));
        const int64_t pointsRootId = pointsRoot["id"].get<int64_t>();
        std::vector<int64_t> pointComponents;
        for (size_t i = 0; i < L.points.size(); ++i) {
            const WayPoint& p = L.points[i];
            const TrackFrame f = L.FrameAt(p.distance, p.lateral);
            Json& o = doc.AddObject("Point" + std::to_string(i), pointsRootId, f.position);
            pointComponents.push_back(doc.AddComponent(o, T("Point"), Json::object()));
        }
        for (size_t i = 0; i < L.points.size(); ++i) {
            Json next = Json::array();
            for (int n : L.points[i].next)
                next.push_back({{"component", pointComponents[static_cast<size_t>(n)]}});
            Json fields = {{"_isFinish", L.points[i].finish || next.empty()}, {"_nextPoint", next}};
            *doc.FindComponent(pointComponents[i]) = {
                {"id", pointComponents[i]}, {"type", T("Point")}, {"fields", fields}};
        }
        doc.AddComponent(*doc.FindObject(pointsRootId), T("EnemyPoints"));
        Json& line = doc.AddObject("RacingLine", std::nullopt, Vector3(0));
        Json lineFields = {{"_points", Points(PointPositions(L, L.line))}};
        if (!L.fastLine.empty()) lineFields["_fastPoints"] = Points(PointPositions(L, L.fastLine));
        doc.AddComponent(line, T("RacingLine"), lineFields);

        // Obstacles, each a template copy on the track's surface.
        Json& obstaclesRoot = doc.AddObject("Obstacles", std::nullopt, Vector3(0));
        const int64_t obstaclesId = obstaclesRoot["id"].get<int64_t>();
        for (const Placement& p : L.obstacles) {
            const TrackFrame f = L.FrameAt(p.distance, p.lateral);
            Json overrides = d.overrides;
            // A fork's pads throw as hard as the fork says.
            if (p.fork >= 0 && p.kind == ObstacleKind::Trampoline)
                overrides["Trampoline"][T("Trampoline")]["_forwardPower"] =
                    d.roadForks[static_cast<size_t>(p.fork)].padThrow;
            doc.Embed(obstacleTemplates[p.kind], obstaclesId, f.position,
                      Vector3(f.pitchDegrees, f.yawDegrees, 0), overrides);
        }

        // Each fork's divider: a barrier in the rails' colours with striped ends, solid on the
        // walls' layer (riders and bots slide along it; the autopilot sees it as it sees walls).
        if (!d.roadForks.empty()) {
            Json& forksRoot = doc.AddObject("Forks", std::nullopt, Vector3(0));
            const int64_t forksId = forksRoot["id"].get<int64_t>();
            const float railWidth = 0.3f;  // the drawn strip's rails, one each side
            for (size_t k = 0; k < d.roadForks.size(); ++k) {
                const ForkDescription& f = d.roadForks[k];
                std::vector<Vector3> spine;
                for (float s : DividerSamples(d, f, 0.5f))
                    spine.push_back(L.FrameAt(s, f.divider).position);
                Json& divider = doc.AddObject("Divider" + std::to_string(k), forksId, Vector3(0));
                doc.AddComponent(divider, "engine.Rendering.MeshFilter",
                                 {{"_shape", "TrackStrip"},
                                  {"_points", Points(spine)},
                                  {"_width", std::max(0.05f, f.dividerWidth - 2 * railWidth)},
                                  {"_railHeight", f.dividerHeight}});
                doc.AddComponent(divider, "engine.Rendering.MeshRenderer",
                                 {{"_materials", Material(d, "rail")}});
                const int64_t dividerId = divider["id"].get<int64_t>();
                // The collider on the walls' layer, which the cameras do not draw.
                Json& solid = doc.AddObject("Barrier", dividerId, Vector3(0), Vector3(0), "Wall");
                doc.AddComponent(solid, "engine.Physics.MeshCollider", DividerCollider(L, d, f));
                for (float s : {f.at, f.at + f.length}) {
                    const TrackFrame end = L.FrameAt(s, f.divider);
                    Json& cap = doc.AddObject(s == f.at ? "Nose" : "Tail", dividerId,
                                              end.position + Vector3(0, 0.5f * f.dividerHeight, 0),
                                              Vector3(end.pitchDegrees, end.yawDegrees, 0));
                    doc.AddComponent(cap, "engine.Rendering.MeshFilter",
                                     {{"_shape", "Box"},
                                      {"_size", Json::array({f.dividerWidth + 0.1f,
                                                             f.dividerHeight + 0.1f, 0.5f})}});
                    doc.AddComponent(cap, "engine.Rendering.MeshRenderer",
                                     {{"_materials", Material(d, "dividerEnd")}});
                }
            }
        }

        // The finish: its object is the bonus wall's left corner (the block grid grows right
        // and up from there); the line trigger lies `wallDistance` before it.
        const TrackFrame wall = L.FrameAt(L.wallDistance, -d.width * 0.5f);
        EmbeddedTree fin = doc.Embed(finish, std::nullopt, wall.position, Vector3(0), d.overrides);
        finishId_ = fin.root;
        if (auto it = fin.objects.find("FinishLine"); it != fin.objects.end())
            (*doc.FindObject(it->second))["position"] =
                Vec(Vector3(d.width * 0.5f, 1.5f, -(L.wallDistance - L.finishDistance)));

        // Riders: the player, then the bots (winter bots spray snow).
        const TrackFrame start = L.FrameAt(L.player.distance, L.player.lateral);
        EmbeddedTree p = doc.Embed(player, std::nullopt, start.position + Vector3(0, 0.95f, 0),
                                   Vector3(0, start.yawDegrees, 0), d.overrides);
        const int64_t controller = p.Component("Player", "engine.Physics.CharacterController");
        Json& bots = doc.AddObject("Bots", std::nullopt, Vector3(0));
        const int64_t botsId = bots["id"].get<int64_t>();
        Json botOverrides = d.overrides;
        botOverrides["Bot"][T("EnemyMovement")]["_isWinter"] = d.winter();
        for (const Spot& b : L.bots) {
            const TrackFrame f = L.FrameAt(b.distance, b.lateral);
            doc.Embed(bot, botsId, f.position + Vector3(0, 0.95f, 0), Vector3(0, f.yawDegrees, 0),
                      botOverrides);
        }

        // The camera rig and the race's bookkeeping, wired to the player.
        Json rigOverrides = d.overrides;
        rigOverrides["Main Camera"]["engine.Rendering.Camera"]["_backgroundColor"] = d.sky;
        const TrackFrame view = L.FrameAt(L.player.distance + 30);
        EmbeddedTree r = doc.Embed(rig, std::nullopt, Vector3(0), Vector3(0), rigOverrides);
        for (const char* v : {"StartView", "RaceView", "EndView"}) {
            const int64_t id = r.Component(v, "engine.Packages.VirtualCamera");
            if (!id) continue;
            Json& fields = (*doc.FindComponent(id))["fields"];
            fields["_follow"] = {{"object", p.root}};
            fields["_lookAt"] = {{"object", p.root}};
        }
        if (auto it = r.objects.find("Main Camera"); it != r.objects.end())
            (*doc.FindObject(it->second))["position"] = Vec(view.position + Vector3(0, 14, -40));
        if (const int64_t id = r.Component("CameraManager", T("CameraManager")))
            (*doc.FindComponent(id))["fields"]["_characterController"] = {
                {"component", controller}};

        // Decorations: one generator per stretch and side, its ranges kept clear of the track.
        Json& decoRoot = doc.AddObject("Decorations", std::nullopt, Vector3(0));
        const int64_t decoId = decoRoot["id"].get<int64_t>();
        const float halfTrack = d.width * 0.5f + 2.5f;
        const float halfLand = d.terrainWidth * 0.5f - 4;
        for (const Json& decoration : d.decorations) {
            const std::string name = decoration.value("name", std::string("Decoration"));
            for (float z0 = 0; z0 < L.Length(); z0 += d.decorationSection) {
                const float z1 = std::min(z0 + d.decorationSection, L.Length());
                float xMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
                for (const Vector3& c : L.centre)
                    if (c.z >= z0 - 10 && c.z <= z1 + 10) {
                        xMin = std::min(xMin, c.x);
                        xMax = std::max(xMax, c.x);
                        yMax = std::max(yMax, c.y);
                    }
                for (int side : {-1, 1}) {
                    Json fields = decoration.value("fields", Json::object());
                    fields["_template"] = {{"asset", decoration.value("template", std::string())}};
                    fields["GenerationName"] = name;
                    fields["_targetLayer"] = Json::array({"Terrain"});
                    fields["_maxHeight"] = yMax + 60;
                    fields["_minHeight"] = yMax - 400;
                    const float inner = side < 0 ? xMin - halfTrack : xMax + halfTrack;
                    const float outer = side < 0 ? xMin - halfLand + (xMax - xMin)
                                                 : xMax + halfLand - (xMax - xMin);
                    fields["_xRange"] =
                        side < 0 ? Json::array({outer, inner}) : Json::array({inner, outer});
                    fields["_zRange"] = Json::array({z0, z1});
                    Json& g = doc.AddObject(
                        name + (side < 0 ? "Left" : "Right") + std::to_string(static_cast<int>(z0)),
                        decoId, Vector3(0));
                    generators_.push_back(doc.AddComponent(g, T("PlacementGenerator"), fields));
                    generatorObjects_.push_back(g["id"].get<int64_t>());
                }
            }
        }

        // The track's top end closed: a rider who turns round and rides back up would otherwise
        // leave the road where it begins and fall past the land for ever, a race that never ends.
        // Drawn as high as the rails; its collider goes on up as their unseen fence does. Laid
        // last, so the rest of the scene keeps its numbering.
        {
            const TrackFrame top = L.FrameAt(0);
            const float depth = 1, across = d.width + 2 * d.railFoot + 1;
            const Vector3 centre = top.position - top.forward * (depth * 0.5f);
            Json& barrier = doc.AddObject("StartBarrier", std::nullopt,
                                          centre + Vector3(0, d.railHeight * 0.5f, 0),
                                          Vector3(top.pitchDegrees, top.yawDegrees, 0), "Ground");
            doc.AddComponent(
                barrier, "engine.Rendering.MeshFilter",
                {{"_shape", "Box"}, {"_size", Json::array({across, d.railHeight, depth})}});
            doc.AddComponent(barrier, "engine.Rendering.MeshRenderer",
                             {{"_materials", Material(d, "rail")}});
            const float high = d.railHeight + d.fenceHeight;
            Json& solid = doc.AddObject("Fence", barrier["id"].get<int64_t>(),
                                        Vector3(0, 0.5f * (high - d.railHeight), 0));
            doc.AddComponent(
                solid, "engine.Physics.BoxCollider",
                {{"size", Json::array({across, std::max(high, d.railHeight), depth})}});
        }
        return true;
    }

    // Runs the finish's grid generation and the decoration generators on the ground, and adds
    // what they made to the document.
    bool RunAuthoringOperations(const LevelDescription& d, SceneDocument& doc) {
        engine::RuntimeConfig config;
        config.assetsRoot = assets_.string();
        config.headless = true;
        config.dataDir = (fs::temp_directory_path() / "gravelrun-edit").string();
        engine::Runtime runtime(config);
        if (!runtime.LoadBuildSettings()) {
            ReportError("cannot read the build settings of " + assets_.string());
            return false;
        }
        // Declared before the scene is created, so that errors logged while building and
        // generating are all there for the check at the end.
        LogErrors errors;
        engine::Scene* scene = runtime.CreateScene("level-generate");
        runtime.SetActiveScene(scene);

        // The ground, the finish and the generators, as the level has them.
        Json part = {{"objects", Json::array()}};
        std::set<int64_t> wanted;
        for (const Json& o : doc.objects()) {
            const int64_t id = o["id"].get<int64_t>();
            const int64_t parent = o.contains("parent") ? o["parent"].get<int64_t>() : 0;
            const std::string name = o.value("name", std::string());
            // One pass is enough because parents stand before their children in the document: a
            // child is taken when its parent already was. This brings in the rails, the finish's
            // parts and the generators. Riders, obstacles and way points stay out of the scene.
            const bool take = name == "Track" || name == "Terrain" || name == "Decorations" ||
                              id == finishId_ || (parent && wanted.count(parent));
            if (take) {
                wanted.insert(id);
                part["objects"].push_back(o);
            }
        }
        engine::SceneBuilder builder("level-generate " + d.name);
        builder.Build(part, scene, nullptr, true);
        builder.Finish();

        // The builder resolves document ids to live objects, so the ids kept by Compose serve on
        // both sides.
        auto* finishObject = dynamic_cast<engine::SceneObject*>(builder.ResolveObject(finishId_));
        Finish* finish = finishObject ? finishObject->GetComponent<Finish>() : nullptr;
        if (!finish) {
            ReportError("the finish template has no " + T("Finish") + " on its root");
            return false;
        }
        // The template's own children are already in the document. Remembering their number lets
        // the loop below capture just the blocks that Generate appended; capturing them all would
        // store the old ones twice.
        const size_t before = finishObject->children().size();
        finish->Generate();
        std::vector<engine::SceneObject*> blocks;
        for (size_t i = before; i < finishObject->children().size(); ++i)
            blocks.push_back(finishObject->children()[i].get());
        CapturedIds blockIds = CaptureTrees(blocks, finishId_, doc, runtime.buildSettings());
        // The live finish points to its blocks as objects; the file needs their component ids,
        // which the capture has just assigned. References that are empty are left out.
        Json list = Json::array();
        for (const auto& ref : finish->_finishBlocks)
            if (FinishBlock* b = ref.get()) list.push_back({{"component", blockIds.components[b]}});
        for (Json& c : (*doc.FindObject(finishId_))["components"])
            if (c["type"] == T("Finish")) c["fields"]["_finishBlocks"] = list;

        // A generator of its own, derived from the level's seed, so that the decorations' seeds do
        // not depend on how many numbers the layout has drawn. They are handed out in the order of
        // generatorObjects_, so a decoration added earlier in the description changes the seeds of
        // those after it.
        LayoutRandom seeds(d.seed ^ 0x5eedull);
        for (size_t i = 0; i < generatorObjects_.size(); ++i) {
            auto* g =
                dynamic_cast<engine::SceneObject*>(builder.ResolveObject(generatorObjects_[i]));
            PlacementGenerator* gen = g ? g->GetComponent<PlacementGenerator>() : nullptr;
            if (!gen) continue;
            gen->SetSeed(seeds.Seed());
            gen->Generate();
            std::vector<engine::SceneObject*> made;
            // Unlike the finish, a generator object has no children in the document beforehand, so
            // all its children are new.
            for (const auto& c : g->children()) made.push_back(c.get());
            CaptureTrees(made, generatorObjects_[i], doc, runtime.buildSettings());
        }
        // Errors logged along the way fail the run even though the objects were made; Run then
        // returns before it writes the scene.
        if (!errors.lines().empty()) {
            for (const std::string& l : errors.lines()) ReportError(l);
            return false;
        }
        return true;
    }

    std::string desc_, out_;
    fs::path assets_;
    LevelLayout layout_;
    int64_t finishId_ = 0;
    std::vector<int64_t> generators_, generatorObjects_;
};

}  // namespace

std::unique_ptr<EditCommand> MakeLevelGenerateCommand() {
    return std::make_unique<LevelGenerateCommand>();
}

}  // namespace gravelrun::edit

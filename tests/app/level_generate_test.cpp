// The authoring tool's level generator run as the content pipeline runs it: one description always
// gives the same bytes, the committed level scenes are what their descriptions give today, and a
// broken description is refused with a message and no file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, with no newline translation. A file that cannot be opened comes back
// as an empty string instead of an error, so a comparison of two reads needs a separate check that
// something was read.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in a folder of its own, which holds the generated scenes and the tool's captured
// stderr and is deleted afterwards.
class LevelGenerateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_level_test_" + UniqueSuffix());
        fs::create_directories(root_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // level-generate on the project's own content; the exit status.
    int Generate(const std::string& desc, const fs::path& out) {
        // Each call overwrites stderr.txt, so the file holds the messages of the latest run only
        // and has to be read before the next one.
        const std::string command = std::string("'") + GRAVELRUN_EDIT_EXE + "' --project '" +
                                    GRAVELRUN_SOURCE_DIR + "' level-generate --desc '" + desc +
                                    "' --out '" + out.string() + "' 2>'" +
                                    (root_ / "stderr.txt").string() + "'";
        const int raw = std::system(command.c_str());
        // -1 covers a shell that could not be started or was ended by a signal, so it cannot be
        // mistaken for one of the tool's exit codes.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path root_;
};

TEST_F(LevelGenerateTest, OneDescriptionGivesOneFileAndTheCommittedLevelsAreUpToDate) {
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "level" + std::to_string(n);
        const char* level = name.c_str();
        SCOPED_TRACE(level);
        const std::string desc = std::string("assets/levels/") + level + ".json";
        const fs::path a = root_ / (std::string(level) + "_a.json");
        const fs::path b = root_ / (std::string(level) + "_b.json");
        ASSERT_EQ(Generate(desc, a), 0) << ReadAll(root_ / "stderr.txt");
        ASSERT_EQ(Generate(desc, b), 0) << ReadAll(root_ / "stderr.txt");
        const std::string first = ReadAll(a);
        EXPECT_GT(first.size(), 10000u);
        EXPECT_EQ(first, ReadAll(b));
        EXPECT_TRUE(first == ReadAll(fs::path(GRAVELRUN_SOURCE_DIR) / "assets/scenes" /
                                     (std::string(level) + ".json")))
            << level << " is stale: run gravelrun-edit level-generate on its description";
    }
}

TEST_F(LevelGenerateTest, ABrokenDescriptionIsRefusedAndWritesNothing) {
    const fs::path broken = root_ / "broken.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool opens it. The description is valid JSON that lacks "track".
    std::ofstream(broken) << R"({"name": "broken", "seed": 1, "theme": "summer"})";
    const fs::path out = root_ / "broken_scene.json";
    EXPECT_EQ(Generate(broken.string(), out), 1);
    EXPECT_NE(ReadAll(root_ / "stderr.txt").find("needs \"track\""), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    // A description that does not exist gets the same exit code as a broken one, and again no
    // output file.
    EXPECT_EQ(Generate((root_ / "missing.json").string(), out), 1);
    EXPECT_FALSE(fs::exists(out));
}

// The land beside the track lies below the road everywhere under it: where it came up through
// the road in a steep dip, every rider that reached the spot was held there for ever.
TEST(LevelSceneTest, TheTerrainStaysWellUnderTheRoadOfEveryLevel) {
    using Json = nlohmann::json;
    struct Mesh {
        std::vector<std::array<float, 3>> v;
        std::vector<std::array<size_t, 3>> t;
    };
    auto collider = [](const Json& scene, const std::string& object) {
        Mesh m;
        for (const Json& o : scene["objects"])
            if (o.value("name", "") == object)
                for (const Json& c : o["components"])
                    if (c["type"] == "engine.Physics.MeshCollider") {
                        for (const Json& p : c["fields"]["vertices"])
                            m.v.push_back(
                                {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
                        const Json& tri = c["fields"]["triangles"];
                        for (size_t i = 0; i + 2 < tri.size(); i += 3)
                            m.t.push_back({tri[i].get<size_t>(), tri[i + 1].get<size_t>(),
                                           tri[i + 2].get<size_t>()});
                    }
        return m;
    };
    // The height of a strip mesh at (x, z), from the triangles of segments first..last (two a
    // segment, in order) whose plan holds the point.
    auto heightAt = [](const Mesh& m, size_t first, size_t last, float x, float z, float& y) {
        bool found = false;
        for (size_t k = 2 * first; k < std::min(m.t.size(), 2 * last + 2); ++k) {
            const auto& t = m.t[k];
            const auto &a = m.v[t[0]], &b = m.v[t[1]], &c = m.v[t[2]];
            const float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
            if (std::fabs(d) < 1e-9f) continue;
            const float u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
            const float w = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
            if (u < -1e-4f || w < -1e-4f || u + w > 1 + 1e-4f) continue;
            const float h = u * a[1] + w * b[1] + (1 - u - w) * c[1];
            y = found ? std::max(y, h) : h;
            found = true;
        }
        return found;
    };
    for (int n = 1; n <= 12; ++n) {
        const std::string level = "level" + std::to_string(n);
        SCOPED_TRACE(level);
        const Json scene = Json::parse(
            ReadAll(fs::path(GRAVELRUN_SOURCE_DIR) / "assets/scenes" / (level + ".json")));
        const Mesh track = collider(scene, "Track"), terrain = collider(scene, "Terrain");
        ASSERT_FALSE(track.t.empty());
        ASSERT_FALSE(terrain.t.empty());
        // The road is the first strip of the track's collider, the terrain one strip, both with
        // a pair of vertices a sample along the same centre line.
        const size_t segments = terrain.v.size() / 2 - 1;
        ASSERT_GE(track.v.size(), 2 * (segments + 1));
        float worst = 1e9f;
        for (size_t k = 0; k < segments; ++k) {
            const auto &l0 = track.v[2 * k], &r0 = track.v[2 * k + 1];
            const auto &l1 = track.v[2 * k + 2], &r1 = track.v[2 * k + 3];
            for (float across : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
                for (float along : {0.0f, 0.5f}) {
                    auto mix = [&](int c) {
                        const float a = l0[c] + (r0[c] - l0[c]) * across;
                        const float b = l1[c] + (r1[c] - l1[c]) * across;
                        return a + (b - a) * along;
                    };
                    float land = 0;
                    if (heightAt(terrain, k == 0 ? 0 : k - 1, k + 1, mix(0), mix(2), land))
                        worst = std::min(worst, mix(1) - land);
                }
        }
        EXPECT_GT(worst, 0.5f) << "the terrain comes within " << worst << " m of the road";
    }
}

}  // namespace

// A rider pinned where it cannot get further: the autopilot gives the race up through the reload
// button, as a stuck person would, and a rider that stays stuck stops the program with one line
// instead of holding the career until the race time limit.
#include <nlohmann/json.hpp>

#include "game_run.h"

namespace gravelrun::testing {
namespace {

class AutopilotReloadTest : public GameRunTest {};

TEST_F(AutopilotReloadTest, AStuckRiderReloadsFiveTimesThenStopsTheProgram) {
    // The game's content with a first level whose player rider has no speed at all.
    const fs::path assets = root_ / "assets";
    fs::copy(fs::path(GRAVELRUN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(assets / "scenes/level1.json"));
    int players = 0;
    for (auto& object : scene["objects"])
        for (auto& c : object["components"])
            if (c["type"] == "gravelrun.Race.Character" && c["fields"].value("IsPlayer", false)) {
                for (const char* key : {"Speed", "SpeedBooster", "AccelerationSpeed"})
                    c["fields"][key] = 0;
                ++players;
            }
    ASSERT_EQ(players, 1);
    std::ofstream(assets / "scenes/level1.json") << scene.dump();

    const GameRun r =
        Game("--headless --races 1 --seed 1 --level level1 --assets '" + assets.string() + "'");
    EXPECT_EQ(r.status, 1) << r.errors;
    std::vector<nlohmann::json> reloads;
    for (const std::string& line : r.lines) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["event"] == "reload") reloads.push_back(j);
    }
    ASSERT_EQ(reloads.size(), 5u) << r.errors;
    for (size_t i = 0; i < reloads.size(); ++i) {
        EXPECT_EQ(reloads[i]["in_a_row"], i + 1);
        EXPECT_EQ(reloads[i]["level"], 1);
        // Each reload gave a new race its full time: the level really was loaded again.
        EXPECT_NEAR(reloads[i]["stuck_for"].get<double>(), 25, 0.1);
    }
    EXPECT_TRUE(RaceEnds(r).empty());
    const std::string says = "gravelrun: the rider stayed stuck on level 1 at (";
    EXPECT_NE(r.errors.find(says), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(") through 5 reloads in a row\n"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace gravelrun::testing

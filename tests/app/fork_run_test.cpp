// The road's forks as riders meet them in the real game: the autopilot takes the branch its
// profile's chance picks (the expert the fast one, the novice the safe one), rides through the
// divider's stretch on it, and the fast branch takes less time than the safe one.
#include <nlohmann/json.hpp>

#include "game_run.h"

namespace gravelrun::testing {
namespace {

class ForkRunTest : public GameRunTest {
  protected:
    // The fork lines of one headless race on level 7.
    std::vector<nlohmann::json> Forks(const std::string& profile, int seed) {
        const GameRun r = Game("--headless --races 1 --level level7 --seed " +
                               std::to_string(seed) + " --profile " + profile);
        EXPECT_EQ(r.status, 0) << r.errors;
        std::vector<nlohmann::json> out;
        for (const std::string& line : r.lines) {
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == "fork") out.push_back(j);
        }
        return out;
    }
};

TEST_F(ForkRunTest, TheExpertTakesTheFastBranchTheNoviceTheSafeOneWhichIsSlower) {
    // Seeds on which each gets through the first fork (the fast branch throws an expert among
    // its rocks on others).
    const std::vector<nlohmann::json> expert = Forks("expert", 3);
    const std::vector<nlohmann::json> novice = Forks("novice", 3);
    ASSERT_FALSE(expert.empty());
    ASSERT_FALSE(novice.empty());
    for (const nlohmann::json& f : expert) EXPECT_EQ(f["branch"], "fast") << f.dump();
    for (const nlohmann::json& f : novice) EXPECT_EQ(f["branch"], "safe") << f.dump();
    ASSERT_EQ(expert[0]["fork"], 0);
    ASSERT_EQ(novice[0]["fork"], 0);
    ASSERT_TRUE(expert[0]["through"].get<bool>()) << expert[0].dump();
    ASSERT_TRUE(novice[0]["through"].get<bool>()) << novice[0].dump();
    // The same stretch of road, about a second and a half apart.
    EXPECT_LT(expert[0]["time"].get<double>() + 0.8, novice[0]["time"].get<double>());
    // The safe branch is passable all the way: the novice rides through every fork.
    EXPECT_EQ(novice.size(), 2u);
    for (const nlohmann::json& f : novice) EXPECT_TRUE(f["through"].get<bool>()) << f.dump();
}

}  // namespace
}  // namespace gravelrun::testing

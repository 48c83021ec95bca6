// The shop in whole headless runs of the game: the save holds the three items, a recorded tap on
// the speed button before the race buys one level (or nothing without the money) and a restart
// keeps it, and bought levels change later races of the same seed: a speed level shortens the
// race, a money level raises the reward by its bonus.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_run.h"

namespace {

using gravelrun::testing::GameRun;
using gravelrun::testing::GameRunTest;
namespace fs = std::filesystem;

// The items' saved models and members (assets/shop/*.json, assets/models/shop_item.json).
constexpr const char* kSpeedItem = "5a1c0e7e-3f52-4c1a-9d7b-51e0c0de0001";
constexpr const char* kMoneyItem = "5a1c0e7e-3f52-4c1a-9d7b-51e0c0de0002";
constexpr const char* kControlItem = "5a1c0e7e-3f52-4c1a-9d7b-51e0c0de0003";
constexpr const char* kLevel = "b9f87783-be34-4c78-be5d-053fb1c2d7d4";
constexpr const char* kBooster = "aa336dc9-0f5b-44fb-addb-bb8418c49396";
constexpr const char* kWallet = "7d2e9b41-5c08-4f3a-b6e1-2a9c4d700001";
constexpr const char* kMoney = "7d2e9b41-5c08-4f3a-b6e1-2a9c4d700002";

// Where the portrait interface puts the speed and money buttons, in 0..1 of the screen from its
// bottom-left (the shop hangs at three quarters' scale under the hint, its buttons 340 canvas units
// apart).
constexpr const char* kSpeedButton = "0.264 0.541";
constexpr const char* kMoneyButton = "0.500 0.541";

class ShopRunTest : public GameRunTest {
  protected:
    // The saved state of one member of one model ({} when missing).
    nlohmann::json Saved(const fs::path& data, const char* model, const char* member) {
        const fs::path out = data / "dump.json";
        const std::string command = std::string("'") + GRAVELRUN_SAVE_EXE + "' dump '" +
                                    (data / "saves/save/game_models.save").string() + "' >'" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const nlohmann::json dump = nlohmann::json::parse(ReadAll(out), nullptr, false);
        for (const auto& entry : dump)
            if (entry.value("key", "") == model)
                for (const auto& m : entry["value"])
                    if (m.value("guid", "") == member) return m["data"];
        return {};
    }
    // A recorded input of taps at `at`, from frame 60 on, every 10 frames.
    fs::path Taps(const std::string& name, const char* at, int count) {
        const fs::path file = NewDataDir().string() + "-" + name + ".txt";
        std::ofstream in(file);
        in << "# gravelrun input 1\n";
        for (int i = 0; i < count; ++i)
            in << 60 + 10 * i << " down " << at << "\n" << 61 + 10 * i << " up " << at << "\n";
        return file;
    }
    // Plays the taps on `data` without racing (the race never starts), then quits.
    void Tap(const fs::path& data, const fs::path& taps, int count) {
        const GameRun run =
            GameIn(data, "--headless --portrait --frames " + std::to_string(80 + 10 * count) +
                             " --input '" + taps.string() + "'");
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    static void Copy(const fs::path& from, const fs::path& to) {
        fs::copy(from, to, fs::copy_options::recursive);
    }
};

TEST_F(ShopRunTest, ATapBeforeTheRaceBuysOneSpeedLevelAndARestartKeepsIt) {
    const fs::path data = NewDataDir();
    const GameRun race = GameIn(data, "--headless --races 1 --seed 5");
    ASSERT_EQ(race.status, 0) << race.errors;
    for (const char* item : {kSpeedItem, kMoneyItem, kControlItem}) {
        EXPECT_EQ(Saved(data, item, kLevel), 0) << item;
        EXPECT_EQ(Saved(data, item, kBooster), 0.0) << item;
    }
    const int money = Saved(data, kWallet, kMoney).get<int>();
    ASSERT_GE(money, 150);  // a first race pays for the first level

    const fs::path tap = Taps("speed", kSpeedButton, 1);
    Tap(data, tap, 1);
    EXPECT_EQ(Saved(data, kSpeedItem, kLevel), 1);
    EXPECT_EQ(Saved(data, kSpeedItem, kBooster), 0.25);
    EXPECT_EQ(Saved(data, kWallet, kMoney), money - 150);
    EXPECT_EQ(Saved(data, kMoneyItem, kLevel), 0);

    const GameRun restart = GameIn(data, "--headless --portrait --frames 30 --input '" +
                                             Taps("none", kSpeedButton, 0).string() + "'");
    ASSERT_EQ(restart.status, 0) << restart.errors;
    EXPECT_EQ(Saved(data, kSpeedItem, kLevel), 1);
    EXPECT_EQ(Saved(data, kWallet, kMoney), money - 150);
}

TEST_F(ShopRunTest, WithoutTheMoneyATapChangesNothing) {
    const fs::path data = NewDataDir();
    Tap(data, Taps("speed", kSpeedButton, 1), 1);
    EXPECT_EQ(Saved(data, kSpeedItem, kLevel), 0);
    EXPECT_EQ(Saved(data, kWallet, kMoney), 0);
}

// One seed: a first race earns the money; then the same second race is run three times, with
// nothing bought, with speed levels and with money levels.
class ShopEffectRunTest : public ShopRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShopEffectRunTest, SpeedShortensTheRaceAndMoneyRaisesTheRewardByItsBonus) {
    const std::string seed = std::to_string(GetParam());
    const fs::path earned = NewDataDir();
    ASSERT_EQ(GameIn(earned, "--headless --races 1 --seed " + seed).status, 0);
    const fs::path plain = NewDataDir(), fast = NewDataDir(), rich = NewDataDir();
    Copy(earned, plain);
    Copy(earned, fast);
    Copy(earned, rich);
    constexpr int kTaps = 6;
    Tap(fast, Taps("speed", kSpeedButton, kTaps), kTaps);
    Tap(rich, Taps("money", kMoneyButton, kTaps), kTaps);
    const int speedLevel = Saved(fast, kSpeedItem, kLevel).get<int>();
    const int moneyLevel = Saved(rich, kMoneyItem, kLevel).get<int>();
    ASSERT_GE(speedLevel, 3);
    ASSERT_GE(moneyLevel, 3);

    auto race = [&](const fs::path& data) {
        const GameRun run = GameIn(data, "--headless --races 1 --seed " + seed);
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::vector<std::string> ends = RaceEnds(run);
        return ends.empty() ? nlohmann::json() : nlohmann::json::parse(ends[0]);
    };
    const nlohmann::json a = race(plain), b = race(fast), c = race(rich);
    ASSERT_EQ(a["result"], "win") << a;
    ASSERT_EQ(b["result"], "win") << b;
    EXPECT_LT(b["time"].get<double>(), a["time"].get<double>()) << a << "\n" << b;
    // Money changes nothing in the race: the same race, its total times (1 + 0.04 per level).
    EXPECT_EQ(c["place"], a["place"]);
    EXPECT_EQ(c["bonus"], a["bonus"]);
    const double bonus = 0.04 * moneyLevel;
    // (whole money: truncated, and the curve's bonus is a float, so within one unit)
    EXPECT_NEAR(c["reward"].get<double>(), std::trunc(a["reward"].get<double>() * (1 + bonus)), 1)
        << a << "\n"
        << c;
}

// Seeds whose second race, on level 2, the autopilot wins both with and without the upgrades.
INSTANTIATE_TEST_SUITE_P(Seeds, ShopEffectRunTest, ::testing::Values(5, 7, 11));

}  // namespace

// The game executable run headless against its own content: races driven by the autopilot or by a
// recorded input end with race-end lines, repeat exactly with a seed, and bad input files stop the
// program with a message.
#include <gtest/gtest.h>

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

TEST_F(GameRunTest, AHeadlessRaceOfTheFirstLevelEndsWithOneRaceEndLine) {
    const std::vector<std::string> levels = Levels();
    ASSERT_FALSE(levels.empty()) << "the game has no level scenes";
    const GameRun run = Game("--headless --races 1 --seed 11 --level " + levels.front());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> ends = RaceEnds(run);
    ASSERT_EQ(ends.size(), 1u) << run.errors;
    const nlohmann::json j = nlohmann::json::parse(ends[0]);
    // Exactly the fields of the race-end line, in its order.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> expected = {"awards", "bonus",  "event",  "level", "money",
                                         "place",  "result", "reward", "time"};
    EXPECT_EQ(keys, expected);  // (nlohmann orders keys by name)
    EXPECT_EQ(ends[0].rfind("{\"event\":\"race_end\",\"level\":1,\"place\":", 0), 0u) << ends[0];
    EXPECT_TRUE(j["result"] == "win" || j["result"] == "lose");
    EXPECT_GE(j["place"].get<int>(), 1);
    EXPECT_GE(j["bonus"].get<int>(), 1);
    EXPECT_GE(j["awards"].get<int>(), 0);
    // A level lasts 40 to 90 seconds, the win comes 4 seconds after the line.
    EXPECT_GT(j["time"].get<double>(), 2.0);
    EXPECT_LT(j["time"].get<double>(), 100.0);
}

TEST_F(GameRunTest, RunsWithOneSeedPrintTheSameLinesAndGoOnThroughTheLevels) {
    const GameRun a = Game("--headless --races 3 --seed 42");
    const GameRun b = Game("--headless --races 3 --seed 42");
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    ASSERT_EQ(RaceEnds(a).size(), 3u) << a.errors;
    EXPECT_EQ(RaceEnds(a), RaceEnds(b));
    // After a top-ten win the next race is on the next level; otherwise on the same one.
    for (size_t i = 0; i + 1 < 3; ++i) {
        const auto now = nlohmann::json::parse(RaceEnds(a)[i]);
        const auto next = nlohmann::json::parse(RaceEnds(a)[i + 1]);
        const bool passed = now["result"] == "win" && now["place"].get<int>() <= 10;
        EXPECT_EQ(next["level"].get<int>(), now["level"].get<int>() + (passed ? 1 : 0))
            << RaceEnds(a)[i];
    }
}

TEST_F(GameRunTest, ARecordedInputDrivesThePlayerInsteadOfTheAutopilot) {
    const std::vector<std::string> levels = Levels();
    ASSERT_FALSE(levels.empty());
    // A finger that goes down, pushes up (boosting straight ahead) and stays down.
    const fs::path input = root_ / "straight.txt";
    std::ofstream(input) << "# gravelrun input 1\n10 down 0.5 0.3\n11 move 0.5 0.4\n";
    const GameRun run = Game("--headless --races 1 --frames 20000 --seed 3 --level " +
                             levels.front() + " --input '" + input.string() + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(RaceEnds(run).size(), 1u) << run.errors;

    // Without any input the race never starts, so no race ends within the frames.
    std::ofstream(input) << "# nothing\n";
    const GameRun idle = Game("--headless --races 1 --frames 600 --seed 3 --level " +
                              levels.front() + " --input '" + input.string() + "'");
    EXPECT_EQ(idle.status, 0) << idle.errors;
    EXPECT_TRUE(RaceEnds(idle).empty());
}

TEST_F(GameRunTest, ARecordingReplaysToTheSameRaceAtAnyFrameRate) {
    const std::vector<std::string> levels = Levels();
    ASSERT_FALSE(levels.empty());
    // A person's drag: down, a push up, then left and right, held to the end; at places that
    // four decimals of the screen would not give back.
    const fs::path drag = root_ / "drag.txt";
    std::ofstream(drag) << "# gravelrun input 1\n10 down 0.5 0.3\n11 move 0.5 0.4013271\n"
                           "90 move 0.4613277 0.4013271\n200 move 0.5303129 0.40127\n"
                           "320 move 0.5000031 0.4\n";
    const fs::path recording = root_ / "recording.txt";
    const std::string race =
        "--headless --races 1 --frames 6000 --seed 5 --level " + levels.front();
    // Recorded at 30 frames a second (a slow window), replayed at 60 and 45.
    const GameRun recorded = Game(race + " --fps 30 --input '" + drag.string() + "' --record '" +
                                  recording.string() + "'");
    ASSERT_EQ(recorded.status, 0) << recorded.errors;
    ASSERT_EQ(RaceEnds(recorded).size(), 1u) << recorded.errors;
    for (const char* fps : {"60", "45"}) {
        const GameRun replay =
            Game(race + " --fps " + fps + " --input '" + recording.string() + "'");
        ASSERT_EQ(replay.status, 0) << replay.errors;
        EXPECT_EQ(RaceEnds(replay), RaceEnds(recorded)) << "replayed at " << fps;
    }
    // The same drag played by frame at 60 is another race: the steps are what keeps it.
    const GameRun byFrame = Game(race + " --fps 60 --input '" + drag.string() + "'");
    ASSERT_EQ(RaceEnds(byFrame).size(), 1u) << byFrame.errors;
    EXPECT_NE(RaceEnds(byFrame), RaceEnds(recorded));
}

TEST_F(GameRunTest, BadInputFilesAndUnknownLevelsStopWithAMessage) {
    const fs::path input = root_ / "bad.txt";
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"5 down 0.5 0.5\n3 up 0.5 0.5\n", "bad.txt:2: frames must not go backwards"},
        {"1 tap 0.5 0.5\n", "bad.txt:1: unknown kind 'tap'"},
        {"1 down 1.5 0.5\n", "bad.txt:1: x and y must lie in 0..1"},
        {"1 down 0.5\n", "bad.txt:1: expected: frame down x y"},
        {"1 keydown Nope\n", "bad.txt:1: unknown key 'Nope'"},
        {"1 touchdown 12 0.5 0.5\n", "bad.txt:1: the finger must be 0..9"},
        {"1 touchup 0.5 0.5\n", "bad.txt:1: expected: frame touchup FINGER x y"},
        {"0 step 0\n", "bad.txt:1: the step must be more than 0 and at most 1"},
        {"0 step 2.5\n", "bad.txt:1: the step must be more than 0 and at most 1"},
        {"0 step nan\n", "bad.txt:1: expected: frame step SECONDS"},
        {"0 step 0.02 0.03\n", "bad.txt:1: expected: frame step SECONDS"},
    };
    for (const Case& c : cases) {
        std::ofstream(input) << c.text;
        const GameRun run = Game("--headless --races 1 --seed 1 --input '" + input.string() + "'");
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    const GameRun missing =
        Game("--headless --races 1 --seed 1 --input '" + (root_ / "none.txt").string() + "'");
    EXPECT_EQ(missing.status, 2);
    const GameRun unknown = Game("--headless --races 1 --seed 1 --level no_such_level");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("no level named 'no_such_level'"), std::string::npos)
        << unknown.errors;
}

// Holding straight from the start is no way to win: past the first level something solid stands
// on the line such a rider takes, early in the race.
TEST_F(GameRunTest, AHeldStraightDragWinsNoLevelPastTheFirst) {
    const fs::path input = root_ / "held.txt";
    std::ofstream(input) << "# gravelrun input 1\n10 down 0.5 0.3\n11 move 0.5 0.4\n";
    for (int n = 2; n <= 12; ++n) {
        const std::string level = "level" + std::to_string(n);
        SCOPED_TRACE(level);
        const GameRun run = Game("--headless --races 1 --seed 1 --level " + level + " --input '" +
                                 input.string() + "'");
        ASSERT_EQ(run.status, 0) << run.errors;
        bool lost = false;
        for (const std::string& line : run.lines)
            if (line.find("\"event\":\"race_end\"") != std::string::npos)
                lost = line.find("\"result\":\"lose\"") != std::string::npos;
        EXPECT_TRUE(lost);
    }
}

// --stats: one line at exit with the frame figures once the race was on screen (headless runs
// draw nothing).
TEST_F(GameRunTest, StatsPrintTheFrameFiguresOfTheRaceFramesAtExit) {
    const std::vector<std::string> levels = Levels();
    ASSERT_FALSE(levels.empty());
    const GameRun run = Game("--headless --frames 120 --seed 1 --stats --level " + levels.front());
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    const std::string& last = run.lines.back();
    ASSERT_EQ(last.rfind("{\"event\":\"stats\",", 0), 0u) << last;
    const nlohmann::json j = nlohmann::json::parse(last);
    EXPECT_GT(j["fps"].get<double>(), 0);
    // The frames before the level's player was bound, and the first race frame, are not counted.
    EXPECT_GT(j["frames"].get<int>(), 100);
    EXPECT_LT(j["frames"].get<int>(), 120);
    EXPECT_EQ(j["draw_calls"].get<double>(), 0);
    EXPECT_EQ(j["triangles"].get<double>(), 0);
    EXPECT_GT(j["first_race_frame_s"].get<double>(), 0);
    EXPECT_LT(j["first_race_frame_s"].get<double>(), 60);
    // Without the flag there is no such line.
    const GameRun plain = Game("--headless --frames 10 --seed 1 --level " + levels.front());
    for (const std::string& line : plain.lines)
        EXPECT_EQ(line.find("\"stats\""), std::string::npos) << line;
}

}  // namespace

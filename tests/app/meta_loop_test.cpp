// The game's loop seen from outside, headless: every race-end line pays what the win panel's rule
// says for its own place, bonus and awards, the money is their running sum and survives a restart
// and a kill right after a race end, the saved tuning level follows the finishes, and the
// analytics file holds the reports in the level flow's order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn below passes it on so the game
// inherits the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The save file identifies members by GUID, so SavedValue finds the money and the tuning level
// through these two strings.
constexpr const char* kMoneyGuid = "7d2e9b41-5c08-4f3a-b6e1-2a9c4d700002";
constexpr const char* kTuningLevelGuid = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0002";
constexpr int kStartTuningLevel = 3;  // models/tuning.json

// Collects stdout until the command closes it. The exit status is dropped and a failed popen gives
// an empty string, so callers notice a failed run by the output it lacks.
std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// Picks the race-end lines out of mixed output by their exact opening text. Only lines ended by a
// newline count, so a tail cut off when the game is killed is ignored instead of failing to parse.
std::vector<Json> RaceEnds(const std::string& out) {
    std::vector<Json> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string l = out.substr(start, end - start);
        if (l.rfind("{\"event\":\"race_end\"", 0) == 0) lines.push_back(Json::parse(l));
    }
    return lines;
}

// The value of a saved member of the game's models, from the save tool's dump; -1 when absent.
long long SavedValue(const fs::path& dataDir, const std::string& guid) {
    const fs::path file = dataDir / "saves/save/game_models.save";
    // Parsing with exceptions off turns empty or malformed tool output into a discarded value.
    // That is not an array, so a missing save ends in -1 below instead of a throw.
    const Json dump = Json::parse(
        Output(std::string("'") + GRAVELRUN_SAVE_EXE + "' dump '" + file.string() + "'"), nullptr,
        false);
    if (!dump.is_array()) return -1;
    // The dump is an array of models, each with its members in a "value" array. An entry without
    // that array counts as empty, and the first member with the GUID wins.
    for (const Json& entry : dump)
        for (const Json& member : entry.value("value", Json::array()))
            if (member.value("guid", "") == guid) return member["data"].get<long long>();
    return -1;
}

class MetaLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("gravelrun_meta_test_" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Runs the game to its end and returns its stdout. The exit status is not seen here, so the
    // tests assert the number of race-end lines before using them.
    std::string Game(const fs::path& data, const std::string& args) {
        return Output(std::string("'") + GRAVELRUN_EXE + "' --data-dir '" + data.string() + "' " +
                      args + " 2>/dev/null");
    }
    fs::path root_;
};

TEST_F(MetaLoopTest, RewardsFollowTheLinesAndMoneyAndTuningAreSavedAcrossARestart) {
    const fs::path data = root_ / "data";
    std::vector<Json> lines = RaceEnds(Game(data, "--headless --races 3 --seed 5"));
    ASSERT_EQ(lines.size(), 3u);
    const long long moneyAfterFirstRun = lines.back()["money"].get<long long>();
    // This has to be read before the second run, which saves into the same folder.
    EXPECT_EQ(SavedValue(data, kMoneyGuid), moneyAfterFirstRun);
    const std::vector<Json> more = RaceEnds(Game(data, "--headless --races 1 --seed 6"));
    ASSERT_EQ(more.size(), 1u);
    // With both runs in one list, the sum below crosses the restart: a second run that began again
    // from zero money would break it.
    lines.insert(lines.end(), more.begin(), more.end());

    long long money = 0;
    int tuning = kStartTuningLevel;
    for (const Json& l : lines) {
        SCOPED_TRACE(l.dump());
        const int place = l["place"], bonus = l["bonus"], awards = l["awards"];
        long long reward = 0;
        if (l["result"] == "win") {
            // Place 1 gives 455, place 10 gives 50, and any later place is clamped to 10 and also
            // gives 50. With place 3, bonus 2 and 1 award, p is 365 and the reward is 50 + 365 +
            // 730 = 1145. A lost race pays nothing.
            const long long p = 500 - 45 * std::clamp(place, 0, 10);
            reward = 50LL * awards + p + p * bonus;
            // A top-ten win drops the level to 1, while a win further back raises it by one up to
            // 5, so from 3 it goes 4, 5, 5. A loss leaves it as it was.
            tuning = place <= 10 ? 1 : std::min(tuning + 1, 5);
        }
        money += reward;
        EXPECT_EQ(l["reward"].get<long long>(), reward);
        EXPECT_EQ(l["money"].get<long long>(), money);
    }
    // If every race were lost, all the sums would be zero and the checks would prove little, so
    // the seeds must earn something.
    EXPECT_GT(money, 0);
    EXPECT_EQ(SavedValue(data, kMoneyGuid), money);
    EXPECT_EQ(SavedValue(data, kTuningLevelGuid), tuning);
}

TEST_F(MetaLoopTest, MoneyPaidAtARaceEndIsOnDiskBeforeTheProcessIsKilled) {
    const fs::path data = root_ / "killed";
    // The game is spawned directly, not through a shell, so that pid is the game itself and
    // SIGKILL reaches it.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dataArg = data.string();
    std::vector<std::string> args = {GRAVELRUN_EXE, "--headless", "--races",    "50",
                                     "--seed",      "5",          "--data-dir", dataArg};
    // These pointers refer to the strings in args, which must stay alive and unchanged until the
    // spawn. The closing null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, GRAVELRUN_EXE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its copy of the write end, read would never report the end of output,
    // and a game that died early would hang the loop below.
    close(out[1]);

    // Killed the moment the first race-end line arrives: no quit, no autosave in between.
    std::string text;
    char c;
    // Reading one byte at a time stops exactly at the newline of the first race-end line, so text
    // holds no later race. If the game exits first, read returns 0 and the loop ends.
    while (read(out[0], &c, 1) == 1) {
        text += c;
        if (c == '\n' && text.find("\"race_end\"") != std::string::npos) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure that the process is gone before its save file is read.
    waitpid(pid, &status, 0);
    close(out[0]);
    const std::vector<Json> lines = RaceEnds(text);
    ASSERT_EQ(lines.size(), 1u) << text;
    // Shows that the game was ended by a signal and had not already exited with a quit save. The
    // 50 races requested keep it busy well past the first.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SavedValue(data, kMoneyGuid), lines[0]["money"].get<long long>());
}

TEST_F(MetaLoopTest, AnalyticsHoldOneStartPerRaceAndOneResultPerRaceEnd) {
    const fs::path data = root_ / "analytics";
    const std::vector<Json> lines = RaceEnds(Game(data, "--headless --races 3 --seed 9"));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<Json> reports;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) reports.push_back(Json::parse(l));

    // The start of play is reported once, then each race adds a start and a result. A win in place
    // 12 still counts as level_failed, because only the top ten complete a level.
    std::vector<std::string> expected = {"gameplay_started"};
    for (const Json& l : lines) {
        expected.push_back("level_started " + std::to_string(l["level"].get<int>()));
        const bool completed = l["result"] == "win" && l["place"].get<int>() <= 10;
        expected.push_back(completed ? "level_completed" : "level_failed");
    }
    std::vector<std::string> got;
    for (const Json& r : reports) {
        std::string s = r["event"];
        // The level is a string in the analytics but a number in the race-end line, so both are
        // turned into text such as "level_started 1" before comparing.
        if (r.contains("level")) s += " " + r["level"].get<std::string>();
        got.push_back(s);
    }
    // The run stops at its last race end, before the next level's start is reported.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(lines.front()["level"], 1);
}

}  // namespace

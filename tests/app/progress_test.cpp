// The game keeps the player's progress through the ways a run ends: the last race of a run, a
// quit by signal, a second game on the same data folder, saves that cannot be written, and
// command lines and content it cannot run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "game_run.h"

namespace {

using gravelrun::testing::GameRun;
using gravelrun::testing::GameRunTest;
namespace fs = std::filesystem;

// Runs the game as separate processes and judges them from outside, by exit status, error output,
// race-end lines, the log and the files left in the data folder. Progress passes between processes
// only through that folder, so the test of kept progress gives one folder to all its runs. The
// signal test starts a game in the background, polls its log until the saves are loaded, sends the
// signal and then collects the status. Statuses tell the endings apart: 0 for a normal end, 1 for
// a failed run, 2 for a refused command line, 128 plus the number for a signal.
class ProgressTest : public GameRunTest {
  protected:
    // Waits (up to a minute) until the game on `data` has loaded its saves.
    static bool WaitUntilStarted(const fs::path& data) {
        // 600 tries with 100 ms between them make the minute; the time spent reading the log comes
        // on top.
        for (int i = 0; i < 600; ++i) {
            // The text is looked for anywhere in the log, so the folder must be new: a line left
            // by an earlier game would end the wait at once.
            if (ReadAll(data / "gravelrun.log").find("Next Saves is loaded") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(ProgressTest, TheLastRaceOfEachRunIsKeptByTheNextRun) {
    const fs::path data = NewDataDir();
    std::vector<nlohmann::json> ends;
    for (int run = 0; run < 3; ++run) {
        const GameRun r = GameIn(data, "--headless --races 1 --seed 42");
        ASSERT_EQ(r.status, 0) << r.errors;
        ASSERT_EQ(RaceEnds(r).size(), 1u) << r.errors;
        ends.push_back(nlohmann::json::parse(RaceEnds(r)[0]));
    }
    EXPECT_EQ(ends[0]["level"], 1);
    // Compares neighbouring runs, 0 with 1 and 1 with 2, so the levels must be 1, 2, 3. The last
    // run's own result is not checked.
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        const bool passed = ends[i]["result"] == "win" && ends[i]["place"].get<int>() <= 10;
        EXPECT_TRUE(passed) << ends[i].dump();  // the seed's races are all won
        EXPECT_EQ(ends[i + 1]["level"].get<int>(), ends[i]["level"].get<int>() + 1)
            << ends[i + 1].dump();
    }
}

TEST_F(ProgressTest, OneGamePerDataFolderAndSignalsQuitTheNormalWayWithTheirSave) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const fs::path data = NewDataDir();
        const std::string name = "game" + std::to_string(sig);
        const pid_t first = Start(data, {"--headless", "--seed", "3"}, name);
        // Must stop the test here: kill() with 0 or -1 would signal the whole process group or
        // every process it may reach.
        ASSERT_GT(first, 0);
        // The signal must not come before the saves are loaded, and the second game needs the
        // first one already running on the folder.
        ASSERT_TRUE(WaitUntilStarted(data));
        // Tried with one signal only, since the refusal happens before any signal is sent.
        if (sig == SIGTERM) {
            const GameRun second = GameIn(data, "--headless --seed 1 --frames 10");
            EXPECT_EQ(second.status, 1);
            EXPECT_NE(second.errors.find("another gravelrun is running on the data directory " +
                                         data.string()),
                      std::string::npos)
                << second.errors;
        }
        ASSERT_EQ(kill(first, sig), 0);
        const GameRun r = Finish(first, name);
        // SIGTERM is 15, so 143 is expected; SIGINT gives 130 and SIGHUP 129.
        EXPECT_EQ(r.status, 128 + sig) << r.errors;
        // The quit save ran after the signal.
        const std::string log = ReadAll(data / "gravelrun.log");
        const size_t quit = log.find("quitting on signal " + std::to_string(sig));
        ASSERT_NE(quit, std::string::npos) << log.substr(0, 2000);
        // The search starts at the quit line, so a save logged earlier in the run does not count.
        EXPECT_NE(log.find("Next Saves is saved", quit), std::string::npos);
        EXPECT_TRUE(fs::exists(data / "saves/save/game_models.save"));
        for (const auto& e : fs::directory_iterator(data / "saves/save"))
            EXPECT_FALSE(e.path().string().ends_with(".tmp")) << e.path();
    }
}

TEST_F(ProgressTest, SavesThatCannotBeWrittenMakeTheQuitFailAndSaySo) {
    struct Case {
        const char* what;
        const char* blocker;  // made a folder (or a file) where the game needs the other
        bool folder;
        const char* says;
    };
    const Case cases[] = {
        // A save file that cannot be read is left as it is and not written over.
        {"an unreadable save", "saves/save/game_models.save", true,
         "save game_models was not written: not written, because its file"},
        // Nowhere to write: every save fails.
        {"no save folder", "saves/save", false, "save STATIC_CONTAINER was not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = NewDataDir();
        // Makes only the folders above the blocker, "saves/save" in the first case and "saves" in
        // the second, so the blocker's own place stays free.
        fs::create_directories((data / c.blocker).parent_path());
        // A folder in the file's place cannot be read as a file whatever the user's rights, and
        // the entry inside shows later that it was not replaced.
        if (c.folder)
            fs::create_directories(data / c.blocker / "kept");
        else
            std::ofstream(data / c.blocker) << "not a folder";
        const GameRun r = GameIn(data, "--headless --frames 30 --seed 1");
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(data / c.blocker / "kept"));
            EXPECT_NE(r.errors.find("could not be read"), std::string::npos) << r.errors;
        }
    }
}

TEST_F(ProgressTest, CommandLinesItCannotRunGetOneLineAndAFailingExit) {
    // The folder exists, so the refusal is about its kind and not about a missing path.
    const fs::path input = root_ / "folder-input";
    fs::create_directories(input);
    const std::string data = "--data-dir '" + NewDataDir().string() + "' ";
    const std::string longDir(5000, 'd');
    // Arguments and a part of the expected message. The numbers sit at the edges:
    // 18446744073709551615 is the largest unsigned 64-bit value and the next case is one more; 0
    // races is one below the least allowed.
    const std::pair<std::string, std::string> cases[] = {
        {data + "--frames 99999999999999999999", "--frames takes a whole number from 0 to"},
        {data + "--frames -5", "--frames takes a whole number"},
        {data + "--seed -1", "--seed takes a whole number from 0 to 18446744073709551615"},
        {data + "--seed 18446744073709551616", "not '18446744073709551616'"},
        {data + "--races 0", "--races takes a whole number from 1 to 2147483647, not '0'"},
        {data + "--input /dev/zero", "/dev/zero: the input is not a regular file"},
        {data + "--input '" + input.string() + "'", "the input is not a regular file"},
        {"--data-dir " + longDir, "--data-dir is longer than"},
        {data + "--profile ../build",
         "--profile takes a name of letters, digits, '-' and '_', not '../build'"},
        {data + "--profile a/b", "not 'a/b'"},
        {data + "--profile ''", "--profile takes a name of letters, digits, '-' and '_', not ''"},
    };
    for (const auto& [args, says] : cases) {
        // Cut short to keep the 5000-letter folder name out of the trace.
        SCOPED_TRACE(args.substr(0, 60));
        const GameRun r = Command("--headless " + args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find(says), std::string::npos) << r.errors;
        // One newline means the message stands alone, with no usage text or second error after it.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    }
}

TEST_F(ProgressTest, ALevelThatDoesNotLoadStopsTheRacesNamingIt) {
    // The game's content with one level scene broken.
    const fs::path assets = root_ / "assets";
    // Works on a copy, so that breaking a scene leaves the source tree as it was.
    fs::copy(fs::path(GRAVELRUN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    // Opening the stream empties the copied scene first, so this broken text is all it holds.
    std::ofstream(assets / "scenes/level2.json") << "{ not json";
    const GameRun r =
        Game("--headless --races 5 --seed 1 --level level2 --assets '" + assets.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("gravelrun: the level scenes/level2.json did not load"),
              std::string::npos)
        << r.errors;
    // Five races were asked for and none may be reported, as the run starts on the broken level.
    EXPECT_TRUE(RaceEnds(r).empty());
}

}  // namespace

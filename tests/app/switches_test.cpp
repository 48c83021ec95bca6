// The sound and haptics switches pressed by recorded taps in a headless run of the game: the
// switch is saved and comes back muted at the next start, and haptics only pulse when coming on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Where the portrait interface puts the switches, in 0..1 of the screen from its bottom-left.
constexpr const char* kHapticsButton = "0.093 0.758";
constexpr const char* kSoundButton = "0.093 0.674";

class SwitchesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_switches_test_" + UniqueSuffix());
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Runs 120 headless frames with these taps (frame, position); returns the run's log.
    std::string Run(const std::vector<std::pair<int, std::string>>& taps) {
        const fs::path input = root_ / "taps.txt";
        std::ofstream in(input);
        in << "# gravelrun input 1\n";
        for (const auto& [frame, at] : taps)
            in << frame << " down " << at << "\n" << frame + 1 << " up " << at << "\n";
        in.close();
        const fs::path log = root_ / "data" / "gravelrun.log";
        std::error_code ec;
        fs::remove(log, ec);
        const std::string command = std::string("'") + GRAVELRUN_EXE +
                                    "' --headless --portrait --frames 120 --seed 1 --data-dir '" +
                                    (root_ / "data").string() + "' --input '" + input.string() +
                                    "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream l(log);
        return {std::istreambuf_iterator<char>(l), {}};
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    fs::path root_;
};

TEST_F(SwitchesTest, SoundOffIsSavedAndMutesAndHapticsPulseOnlyWhenComingOn) {
    std::string log = Run({{60, kSoundButton}});
    EXPECT_EQ(Count(log, "audio: muted"), 1) << log;
    EXPECT_EQ(Count(log, "haptics: pulse"), 1);  // the switch confirms (haptics are on)

    // The next start restores the switch: muted from the first frame. Haptics on -> off is
    // silent, off -> on pulses once.
    log = Run({{60, kHapticsButton}, {90, kHapticsButton}});
    EXPECT_EQ(Count(log, "audio: muted"), 1) << log;
    EXPECT_EQ(Count(log, "haptics: pulse"), 1) << log;
    EXPECT_EQ(Count(log, "[Error]"), 0) << log;
}

}  // namespace

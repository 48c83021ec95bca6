// The debug panel in whole runs of the game, driven from outside by a recorded input: the hide key
// opens it, "Get Money" pays a tenth of the money (at least 1) and the wallet keeps it across runs,
// "Next Level" pressed twice completes one level, and a player's run offers no cheat page.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The members the checks read, by their GUIDs in assets/models.
constexpr const char* kMoney = "7d2e9b41-5c08-4f3a-b6e1-2a9c4d700002";
constexpr const char* kCompletedLevels = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0203";

// Where the panel's buttons lie in the headless 1280x720 screen (0..1, bottom-left origin), as
// assets/ui/debug_panel_layout.json and its style sheet place them.
constexpr const char* kGetMoney = "0.50 0.736";
constexpr const char* kNextLevel = "0.159 0.644";

int RunCommand(const std::string& command, std::string* out = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        if (out) out->append(buf.data(), n);
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The saved value of a model member, or null.
nlohmann::json SavedMember(const fs::path& data, const char* guid) {
    std::string dump;
    RunCommand(std::string("'") + GRAVELRUN_SAVE_EXE + "' dump '" +
                   (data / "saves/save/game_models.save").string() + "'",
               &dump);
    nlohmann::json found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("guid") && j["guid"] == guid) found = j["data"];
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    walk(nlohmann::json::parse(dump, nullptr, false));
    return found;
}

int Boost(int m) {
    return m + static_cast<int>(std::nearbyint(std::max(m, 10) / 10.0));
}

class DebugPanelRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_debug_test_" + UniqueSuffix());
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Opens the panel with Escape at frame 20, then clicks `at` once for every entry of `frames`.
    int Play(const std::string& flags, const char* at, std::initializer_list<int> frames) {
        const fs::path input = root_ / "input.txt";
        std::ofstream f(input);
        f << "20 keydown Escape\n21 keyup Escape\n";
        for (int frame : frames)
            f << frame << " down " << at << "\n" << frame + 1 << " up " << at << "\n";
        f.close();
        return RunCommand(std::string("'") + GRAVELRUN_EXE + "' --headless --seed 1 --frames 240 " +
                          flags + " --data-dir '" + data().string() + "' --input '" +
                          input.string() + "' 2>/dev/null >/dev/null");
    }
    fs::path data() const { return root_ / "data"; }
    fs::path root_;
};

TEST_F(DebugPanelRunTest, GetMoneyPaysATenthAndTheWalletKeepsItAcrossRuns) {
    ASSERT_EQ(Play("--debug", kGetMoney, {30, 34, 38}), 0);
    int expected = Boost(Boost(Boost(0)));
    EXPECT_EQ(SavedMember(data(), kMoney), expected);
    ASSERT_EQ(Play("--debug", kGetMoney, {30}), 0);
    EXPECT_EQ(SavedMember(data(), kMoney), Boost(expected));

    // Without --debug the panel opens on its console alone: the same click pays nothing.
    ASSERT_EQ(Play("", kGetMoney, {30}), 0);
    EXPECT_EQ(SavedMember(data(), kMoney), Boost(expected));
}

TEST_F(DebugPanelRunTest, NextLevelPressedTwiceCompletesOneLevel) {
    // Two presses while the level changes count once; a press on the next level counts again.
    ASSERT_EQ(Play("--debug", kNextLevel, {30, 32}), 0);
    EXPECT_EQ(SavedMember(data(), kCompletedLevels), 1);
    ASSERT_EQ(Play("--debug", kNextLevel, {30, 32, 200}), 0);
    EXPECT_EQ(SavedMember(data(), kCompletedLevels), 3);
}

}  // namespace

namespace {

TEST(DebugBindingsFileTest, TheCommittedSettingsListWhatTheCodeMarks) {
    const std::string command = std::string("cd '") + GRAVELRUN_SOURCE_DIR + "' && '" +
                                GRAVELRUN_EDIT_EXE + "' debug-bindings --check 2>&1";
    std::string out;
    EXPECT_EQ(RunCommand(command, &out), 0) << out;
}

}  // namespace

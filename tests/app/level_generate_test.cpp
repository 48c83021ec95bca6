// The authoring tool's level generator run as the content pipeline runs it: one description always
// gives the same bytes, the committed level scenes are what their descriptions give today, and a
// broken description is refused with a message and no file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelGenerateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_level_test_" + UniqueSuffix());
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // level-generate on the project's own content; the exit status.
    int Generate(const std::string& desc, const fs::path& out) {
        const std::string command = std::string("'") + GRAVELRUN_EDIT_EXE + "' --project '" +
                                    GRAVELRUN_SOURCE_DIR + "' level-generate --desc '" + desc +
                                    "' --out '" + out.string() + "' 2>'" +
                                    (root_ / "stderr.txt").string() + "'";
        const int raw = std::system(command.c_str());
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
    std::ofstream(broken) << R"({"name": "broken", "seed": 1, "theme": "summer"})";
    const fs::path out = root_ / "broken_scene.json";
    EXPECT_EQ(Generate(broken.string(), out), 1);
    EXPECT_NE(ReadAll(root_ / "stderr.txt").find("needs \"track\""), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(Generate((root_ / "missing.json").string(), out), 1);
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace

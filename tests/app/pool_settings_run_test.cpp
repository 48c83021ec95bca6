// The game with broken pool settings: the start-up hook's message reaches the log and the game
// stops before the first race, as it does for any content it cannot start with.
#include <fstream>
#include <string>

#include "game_run.h"

namespace gravelrun::testing {
namespace {

TEST_F(GameRunTest, BrokenPoolSettingsStopTheGameWithTheirMessage) {
    const fs::path assets = root_ / "assets";
    // The test works on a full copy, so the files it breaks are not those of the source tree.
    fs::copy(fs::path(GRAVELRUN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    // The first text is spliced into the settings as the container list, and the second must
    // appear in the log. The first list has a null after a valid entry, hence index 1 in its
    // message.
    struct Case {
        const char* containers;
        const char* message;
    } cases[] = {
        {R"([{"asset": "pools/effects.json"}, null])",
         "PoolObjectsContainer at index 1 is null! Check your project settings."},
        {R"([{"asset": "pools/broken.json"}])", "Pool element prefab is null!"},
    };
    // Written once, and only the second case refers to it: its single pool entry points at the
    // sub-asset "none", whose template is null.
    std::ofstream(assets / "pools/broken.json") << R"({
        "type": "brindle.Pooling.Runtime.PoolObjectsContainer",
        "fields": {"_poolObjects": [{"asset": "#none"}]},
        "subAssets": [{"id": "none", "type": "brindle.Pooling.Runtime.ParticlePoolObject",
                       "fields": {"_elementTemplate": null}}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.containers);
        // Opening the stream truncates the file, so each case replaces the settings of the one
        // before. The stream closes at the end of the statement, before the game starts.
        std::ofstream(assets / "settings/Pooling.json")
            << R"({"type": "brindle.Pooling.Runtime.PoolingProjectSettings", "fields": {"_containers": )"
            << c.containers << "}}";
        // With a new data folder for each case, a message logged by an earlier case cannot satisfy
        // the search below.
        const fs::path data = NewDataDir();
        const GameRun run = GameIn(data, "--headless --races 1 --assets '" + assets.string() + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find("cannot load the game's content"), std::string::npos)
            << run.errors;
        std::ifstream log(data / "gravelrun.log");
        const std::string text((std::istreambuf_iterator<char>(log)), {});
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace gravelrun::testing

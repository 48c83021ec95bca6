/*
 * Checks that the tween engines take their capacities from a settings asset on disk: the types are
 * registered first, the JSON is written and loaded, and only then are the engines initialised and
 * asked for their limits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/asset_database.h"
#include "engine/core/type_registry.h"
#include "tween_fixture.h"
#include "tweening/tweening_module.h"
#include "tweening/tweening_project_settings.h"

using namespace brindle::tweening;
using tweentest::TweenTest;

TEST_F(TweenTest, EnginesAreSizedFromTheLoadedSettings) {
    RegisterTypes(engine::TypeRegistry::Instance());
    const auto dir = std::filesystem::temp_directory_path() / "tween_settings_test";
    std::filesystem::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "Tweening.json")
        << R"({"type": "brindle.Tweening.Runtime.TweeningProjectSettings", "name": "Tweening",
               "fields": {"_updateCapacity": 7, "_fixedCapacity": 8, "_lateCapacity": 9,
                          "_segmentedCapacity": 3, "_segmentSize": 4}})";
    engine::AssetDatabase db(dir.string());
    ASSERT_NE(db.Load("settings/Tweening.json"), nullptr);
    ASSERT_NE(TweeningProjectSettings::Get(), nullptr);
    TweenEngines::InitRuntimeEngines();
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).MaxCount(), 7);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::FixedStep).MaxCount(), 8);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::LateFrame).MaxCount(), 9);
    // The segmented limit is a product, _segmentedCapacity 3 times _segmentSize 4, while the other
    // three engines use their number as written.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Segmented).MaxCount(), 12);
    // Settings live only as long as the database holds them, so this must come after the engine
    // checks.
    db.Clear();
    EXPECT_EQ(TweeningProjectSettings::Get(), nullptr);
    std::filesystem::remove_all(dir);
}

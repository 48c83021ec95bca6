// The game's own content, read the way the game reads it: every level and environment scene and
// every template of the build loads without one error, the levels hold what a race needs, and the
// first level races with real physics (the player rides down the track and the bots wake up).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_database.h"
#include "engine/core/files.h"
#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/modules/game_modules.h"
#include "game/race/autopilot_input.h"
#include "game/race/character.h"
#include "game/race/enemy_movement.h"
#include "game/race/finish.h"
#include "game/race/obstacles.h"
#include "game/race/point.h"
#include "game/race/ragdoll.h"
#include "mvvm/member_kinds.h"
#include "packages/virtual_camera.h"
#include "pooling/pooling_project_settings.h"
#include "pooling/universal_pool_object.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kAssets = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";

Json ReadJson(const std::string& relative) {
    std::optional<std::string> text = engine::ReadTextFile(kAssets + "/" + relative);
    return text ? Json::parse(*text, nullptr, false) : Json();
}

std::vector<std::string> BuildScenes() {
    std::vector<std::string> out;
    const Json build = ReadJson("build.json");
    for (const Json& s : build["scenes"]) out.push_back(s.get<std::string>());
    return out;
}

class GameContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Bots jitter their speeds from the program's generators: a fixed seed makes each race
        // here the same every run.
        engine::Random::SetProgramSeed(7);
        engine::RuntimeConfig config;
        config.fixedFrameStep = 0.02f;
        harness = std::make_unique<engine::Harness>(kAssets, config);
        gravelrun::RegisterGameTypes(engine::TypeRegistry::Instance());
        ASSERT_TRUE(rt().LoadBuildSettings());
        test_support::StartTweenEngines();
        // The physics settings asset of the game: the layer matrix the riders rely on.
        rt().assets().LoadFile("settings/Physics.json");
        // The race effects come from the pools the game builds at start-up.
        rt().assets().LoadFile("settings/Pooling.json");
        brindle::PoolingProjectSettings::Init();
    }
    template <class P>
    auto* PoolOf(const std::string& ref) {
        auto* asset = rt().assets().Load<P>(ref);
        EXPECT_NE(asset, nullptr) << ref;
        return asset ? asset->pool() : nullptr;
    }

    void TearDown() override { engine::Random::SetProgramSeed(std::nullopt); }

    engine::Runtime& rt() { return harness->runtime(); }
    int Errors() const {
        return harness->CountLogs(engine::LogType::Error) +
               harness->CountLogs(engine::LogType::Exception);
    }
    std::string ErrorText() const {
        std::string s;
        for (const auto& l : harness->logs())
            if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception)
                s += l.text + "\n";
        return s;
    }
    engine::Scene* Load(const std::string& file) {
        engine::Scene* scene = rt().CreateScene(fs::path(file).stem().string());
        rt().SetActiveScene(scene);
        EXPECT_TRUE(engine::PopulateSceneFromFile(*scene, file)) << file;
        return scene;
    }

    std::unique_ptr<engine::Harness> harness;
};

// A copy of the first level with one rock's trigger reference taken out: the loader reports it, the
// rock reports it once on its first frame and stays out, and the level runs on.
TEST_F(GameContentTest, ARockWithoutItsTriggerIsReportedAndTheLevelRunsOn) {
    Json level = ReadJson("scenes/level1.json");
    int rocks = 0;
    for (Json& o : level["objects"])
        for (Json& c : o["components"])
            if (c["type"] == "gravelrun.Race.Rock" && rocks++ == 0)
                c["fields"]["_trigger"] = nullptr;
    ASSERT_GT(rocks, 1);
    engine::Scene* scene = rt().CreateScene("level1");
    rt().SetActiveScene(scene);
    engine::SceneBuilder builder("scenes/level1.json");
    EXPECT_FALSE(builder.Build(level, scene, nullptr, true));
    builder.Finish();
    ASSERT_EQ(Errors(), 1) << ErrorText();
    const std::string loadError = ErrorText();
    EXPECT_NE(loadError.find("scenes/level1.json"), std::string::npos) << loadError;
    EXPECT_NE(loadError.find("(gravelrun.Race.Rock): field '_trigger'"), std::string::npos)
        << loadError;
    harness->ClearLogs();

    harness->Step(60);
    EXPECT_EQ(harness->CountLogs(engine::LogType::Exception), 0) << ErrorText();
    ASSERT_EQ(Errors(), 1) << ErrorText();
    EXPECT_NE(ErrorText().find("'Rock' (Rock): the required reference _trigger is empty"),
              std::string::npos)
        << ErrorText();
    int running = 0, stopped = 0;
    for (engine::SceneObject* root : scene->GetRootObjects())
        for (gravelrun::Rock* r : root->GetComponentsInChildren<gravelrun::Rock>(true))
            (r->enabled() ? running : stopped) += 1;
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(running, rocks - 1);
}

TEST_F(GameContentTest, EverySceneOfTheBuildAndEveryTemplateLoadsWithoutAnError) {
    const std::vector<std::string> scenes = BuildScenes();
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes.front(), "scenes/boot.json");
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "scenes/demo.json"), scenes.end());
    for (const std::string& s : scenes) {
        // The boot scene's component starts the level flow (the level flow's own tests cover it);
        // the demo scene is the renderer's; the interface scene is loaded by the interface's tests.
        if (s == "scenes/boot.json" || s == "scenes/demo.json" || s == "scenes/interface.json")
            continue;
        SCOPED_TRACE(s);
        Load(s);
        harness->Step(2);
        EXPECT_EQ(Errors(), 0) << ErrorText();
        harness->ClearLogs();
        rt().UnloadSceneAsync(rt().activeScene());
        harness->Step(2);
    }
    for (const auto& e : fs::recursive_directory_iterator(kAssets + "/templates")) {
        if (!e.is_regular_file()) continue;
        const std::string ref =
            "templates/" + fs::relative(e.path(), kAssets + "/templates").generic_string();
        SCOPED_TRACE(ref);
        auto* tmpl = rt().assets().Load<engine::Template>(ref);
        ASSERT_NE(tmpl, nullptr);
        EXPECT_NE(engine::Instantiate(tmpl), nullptr);
        EXPECT_EQ(Errors(), 0) << ErrorText();
        harness->ClearLogs();
    }
}

TEST_F(GameContentTest, LevelsHoldARaceOfRisingDifficulty) {
    // More bots level by level; the rest of the rise (rocks on the line, walls, narrows, slopes)
    // shows in the crash rates of many headless races (scripts/level-table.py).
    int lastBots = 0;
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "level" + std::to_string(n);
        SCOPED_TRACE(name);
        const Json scene = ReadJson("scenes/" + name + ".json");
        ASSERT_TRUE(scene.contains("objects"));
        int players = 0, bots = 0, finishes = 0, points = 0, forks = 0, blocks = 0, rocks = 0,
            trampolines = 0, decorations = 0;
        float length = 0;
        for (const Json& o : scene["objects"]) {
            for (const Json& c : o["components"]) {
                const std::string type = c["type"];
                const Json f = c.value("fields", Json::object());
                if (type == "gravelrun.Race.Character")
                    (f.value("IsPlayer", false) ? players : bots)++;
                if (type == "gravelrun.Race.Finish") {
                    ++finishes;
                    EXPECT_EQ(f["_matrix"], Json::array({5, 4}));
                    EXPECT_EQ(f["_finishBlocks"].size(), 20u);
                    EXPECT_EQ(f["_blockDatas"].size(), 4u);
                }
                if (type == "gravelrun.Race.FinishBlock") ++blocks;
                if (type == "gravelrun.Race.Point") {
                    ++points;
                    forks += f["_nextPoint"].size() > 1;
                    EXPECT_TRUE(f.value("_isFinish", false) || !f["_nextPoint"].empty());
                }
                if (type == "gravelrun.Race.Rock") ++rocks;
                if (type == "gravelrun.Race.Trampoline") ++trampolines;
                if (type == "engine.Rendering.MeshFilter" && o["name"] == "Track")
                    length = f["_points"].back()[2].get<float>();
            }
            if (o.contains("parent") &&
                (o["name"] == "Tree" || o["name"] == "Pine" || o["name"] == "Cactus"))
                ++decorations;
        }
        EXPECT_EQ(players, 1);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(blocks, 20);
        EXPECT_GE(bots, 5);
        EXPECT_LE(bots, 14);
        EXPECT_GE(bots, lastBots);
        // A fork's pads come on top of the level's own trampolines.
        int forkPads = 0;
        const Json description = ReadJson("levels/" + name + ".json");
        for (const Json& fork : description.value("forks", Json::array()))
            forkPads += fork["pads"].get<int>();
        EXPECT_GE(length, 800);
        // Up to 1600 m: the autopilot's 40 to 90 s (a level with forks is longer by their
        // stretches, which the level's own obstacles skip).
        EXPECT_LE(length, 1600);
        EXPECT_GE(rocks, 4);
        EXPECT_GE(trampolines - forkPads, 3);
        EXPECT_LE(trampolines - forkPads, 6);
        EXPECT_GE(forks, 1);
        EXPECT_GT(points, 10);
        EXPECT_GT(decorations, 20);
        lastBots = bots;
    }
}

TEST_F(GameContentTest, TheFirstLevelRacesWithRealPhysics) {
    Load("scenes/env_summer.json");
    Load("scenes/level1.json");
    ASSERT_EQ(Errors(), 0) << ErrorText();
    harness->Step(1);
    engine::SceneObject* playerObject = rt().FindObject("Player");
    ASSERT_NE(playerObject, nullptr);
    auto* player = playerObject->GetComponent<gravelrun::Character>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Speed, 22);
    EXPECT_EQ(playerObject->GetComponentInChildren<gravelrun::Ragdoll>(true)->_ragdollParts.size(),
              9u);
    // The first touch, as the joystick gives it: the race starts. A rock lies dead ahead at the
    // end of the start straight (a held straight crashes there), so the autopilot steers.
    const float startZ = playerObject->transform()->position().z;
    player->GetComponent<gravelrun::BaseInput>()->OnStartInput.Invoke();
    gravelrun::AutopilotInput::TakeOver(player);
    harness->StepSeconds(6);
    EXPECT_EQ(Errors(), 0) << ErrorText();
    // The speed lines were taken from their pool for the race and ride along with the player.
    auto* speedLines = PoolOf<brindle::UniversalPoolObject>("pools/effects.json#speedLines");
    ASSERT_NE(speedLines, nullptr);
    EXPECT_EQ(speedLines->CountActive(), 1);
    ASSERT_NE(player->_speedVFX.get(), nullptr);
    EXPECT_LT(glm::distance(player->_speedVFX->transform()->position(),
                            player->_speedVFXPoint->position()),
              0.01f);
    const engine::Vector3 p = playerObject->transform()->position();
    EXPECT_GT(p.z - startZ, 80.0f);   // rode on down the track...
    EXPECT_FALSE(player->WasLose());  // ... on it, not through it or into a crash
    int moving = 0;
    for (auto* bot : rt().FindAll<gravelrun::EnemyMovement>()) moving += bot->_isMoving;
    EXPECT_GE(moving, 3);  // the pack at the start woke up
}

// Each limb turns about the end it shares with the part it hangs from (shoulder, elbow, hip), not
// its far end, or a thrown limb swings loose of the body.
TEST_F(GameContentTest, EveryRagdollJointSitsAtTheEndOfItsLimbNearestItsParent) {
    for (const char* file : {"templates/player.json", "templates/bot.json"}) {
        SCOPED_TRACE(file);
        auto* tmpl = rt().assets().Load<engine::Template>(file);
        ASSERT_NE(tmpl, nullptr);
        engine::SceneObject* rider = engine::Instantiate(tmpl);
        ASSERT_NE(rider, nullptr);
        harness->Step(1);
        int joints = 0;
        for (auto* joint : rider->GetComponentsInChildren<engine::ConfigurableJoint>(true)) {
            engine::RigidBody* parent = joint->connectedBody.get();
            ASSERT_NE(parent, nullptr) << joint->sceneObject()->name();
            const engine::Transform* t = joint->transform();
            const engine::Vector3 anchor = t->TransformPoint(joint->anchor);
            const engine::Vector3 farEnd = t->TransformPoint(-joint->anchor);
            const engine::Vector3 p = parent->transform()->position();
            EXPECT_LT(glm::distance(anchor, p), glm::distance(farEnd, p))
                << joint->sceneObject()->name();
            ++joints;
        }
        EXPECT_GE(joints, 8);
        engine::Object::DestroyImmediate(rider);
    }
}

TEST_F(GameContentTest, ARockOfTheLevelThrowsThePlayersBodyOnceAndEndsTheRace) {
    // The first level with its player moved to just before its first rock out on the course
    // (past the start straight: the rock at the straight's end, a few metres past where the pack
    // starts, threw the body only 0.2 m high in this setting).
    Json level = ReadJson("scenes/level1.json");
    int64_t obstacles = 0;
    Json rock;
    for (const Json& o : level["objects"]) {
        if (o["name"] == "Obstacles") obstacles = o["id"];
        if (rock.is_null() && o["name"] == "Rock" && o.value("parent", int64_t{0}) == obstacles &&
            o["position"][2].get<float>() > 100)
            rock = o;
    }
    ASSERT_FALSE(rock.is_null());
    for (Json& o : level["objects"])
        if (o["name"] == "Player" && !o.contains("parent"))
            o["position"] = {rock["position"][0], rock["position"][1].get<float>() + 2.5f,
                             rock["position"][2].get<float>() - 12};
    engine::Scene* scene = rt().CreateScene("rock");
    rt().SetActiveScene(scene);
    engine::SceneBuilder builder("rock level");
    ASSERT_TRUE(builder.Build(level, scene, nullptr, true));
    builder.Finish();
    int ends = 0;
    auto* levelEnd = rt().assets().Load<brindle::mvvm::BoolEvent>("models/race.json#levelEnd");
    ASSERT_NE(levelEnd, nullptr);
    const engine::ListenerToken token = levelEnd->GenericInvoked().Add([&](bool won) {
        EXPECT_FALSE(won);
        ++ends;
    });
    harness->Step(1);
    engine::SceneObject* playerObject = rt().FindObject("Player");
    auto* player = playerObject->GetComponent<gravelrun::Character>();
    auto* ragdoll = playerObject->GetComponentInChildren<gravelrun::Ragdoll>(true);
    player->GetComponent<gravelrun::BaseInput>()->OnStartInput.Invoke();
    auto* bursts = PoolOf<brindle::ParticlePoolObject>("pools/effects.json#crashBurst");
    ASSERT_NE(bursts, nullptr);
    ASSERT_TRUE(harness->StepUntil([&] { return player->WasLose(); }, 200));
    EXPECT_EQ(bursts->CountActive(), 1);  // the crash burst plays where the rider crashed
    // The body is thrown where it can be seen: the pelvis rises well clear of where it sat and
    // comes down again, moving on over the ground as it flies (an arc, not a hop and a slide).
    engine::Transform* pelvis = rt().FindObject("Pelvis")->transform();
    const engine::Vector3 thrownAt = pelvis->position();
    float peak = thrownAt.y;
    engine::Vector3 atPeak = thrownAt;
    for (int i = 0; i < 150; ++i) {  // 3 s
        harness->Step(1);
        if (pelvis->position().y > peak) {
            peak = pelvis->position().y;
            atPeak = pelvis->position();
        }
    }
    const engine::Vector3 landed = pelvis->position();
    auto flat = [](engine::Vector3 v) { return glm::length(engine::Vector2(v.x, v.z)); };
    EXPECT_GT(peak - thrownAt.y, 1.5f);
    // Where it comes down (the ground past the rock or the rock's top) turns on the solver's
    // order of the parts, which is no part of the throw: it comes down by at least half a metre.
    EXPECT_LT(landed.y, peak - 0.5f);
    EXPECT_GT(flat(atPeak - thrownAt), 1.0f);
    EXPECT_GT(flat(landed - atPeak), 1.0f);
    // The end view frames the body where it came down, not the bike left behind.
    auto* endView = rt().FindObject("EndView")->GetComponent<engine::packages::VirtualCamera>();
    EXPECT_EQ(endView->follow(), pelvis);
    const engine::Transform* camera = rt().FindObject("Main Camera")->transform();
    EXPECT_LT(glm::distance(camera->position(), landed), 9.0f);
    EXPECT_GT(glm::dot(camera->forward(), glm::normalize(landed - camera->position())), 0.95f);
    levelEnd->GenericInvoked().Remove(token);
    EXPECT_EQ(Errors(), 0) << ErrorText();
    EXPECT_TRUE(player->WasLose());
    EXPECT_EQ(ends, 1);
    // ... and went back to its pool once it had played.
    EXPECT_EQ(bursts->CountActive(), 0);
    EXPECT_EQ(bursts->CountInactive(), 1);
    ASSERT_TRUE(ragdoll->_wasForce);
    const int ignorePlayer = rt().buildSettings().LayerIndex("IgnorePlayer");
    for (const auto& part : ragdoll->_ragdollParts) {
        EXPECT_FALSE(part->RB->isKinematic());
        EXPECT_EQ(part->sceneObject()->layer(), ignorePlayer);
    }
}

// A rider who turns round at the start and rides back up meets the track's closed top end, as it
// meets the rails: it stays on the road instead of riding off where the road begins and falling
// past the land, in a race that would never end.
class TrackTopTest : public GameContentTest, public ::testing::WithParamInterface<int> {};

TEST_P(TrackTopTest, ARiderRidingBackUpStaysOnTheTrack) {
    const std::string name = "level" + std::to_string(GetParam());
    Json level = ReadJson("scenes/" + name + ".json");
    for (Json& o : level["objects"])
        if (o["name"] == "Player" && !o.contains("parent")) o["rotation"] = {0, 180, 0};
    engine::Scene* scene = rt().CreateScene(name);
    rt().SetActiveScene(scene);
    engine::SceneBuilder builder(name);
    ASSERT_TRUE(builder.Build(level, scene, nullptr, true));
    builder.Finish();
    harness->Step(1);
    engine::SceneObject* playerObject = rt().FindObject("Player");
    ASSERT_NE(playerObject, nullptr);
    const engine::Vector3 start = playerObject->transform()->position();
    auto* player = playerObject->GetComponent<gravelrun::Character>();
    player->GetComponent<gravelrun::BaseInput>()->OnStartInput.Invoke();
    harness->StepSeconds(3);
    const engine::Vector3 p = playerObject->transform()->position();
    EXPECT_GT(p.z, -1.5f);           // held at the top end...
    EXPECT_GT(p.y, start.y - 1.5f);  // ... on the road, not falling past it
    EXPECT_FALSE(player->WasLose());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TrackTopTest, ::testing::Range(1, 13));

}  // namespace

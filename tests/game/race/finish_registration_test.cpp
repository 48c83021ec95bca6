// The finish, camera and standing types as scene files hold them.
#include "engine/core/scene_builder.h"
#include "finish_fixture.h"
#include "game/race/camera_manager.h"
#include "game/race/texture_randomizer.h"

namespace race_test {
namespace {

// Loads one scene from text and reads the fields back from the built components. No frame is run,
// so the values are those the builder stored, before any component could change them.
TEST_F(FinishTest, SceneFilesHoldTheFinishItsBlocksAndTheCameraDirector) {
    // The two block colours are written differently on purpose, one as a hex string and one as
    // three numbers, so both notations are covered. The camera manager is stored disabled, because
    // this scene gives it none of the views that it works with once enabled.
    const Json scene = Json::parse(R"({"objects": [
      {"id": 1, "name": "Finish", "components": [{"id": 10, "type": "gravelrun.Race.Finish",
        "fields": {"_bonus": {"_property": {"asset": "models/race.json#bonus"}}, "_matrix": [5, 4],
                   "_finishType": 1,
                   "_blockDatas": [{"Booster": 2, "BlockColor": "#ff0000"},
                                   {"Booster": 10, "BlockColor": [0, 0, 1]}]}}]},
      {"id": 2, "name": "Block", "parent": 1, "components": [{"id": 20,
        "type": "gravelrun.Race.FinishBlock", "fields": {"_addition": "X", "_seqParams":
        {"ForwardDistance": 3, "ForwardMoveTime": 0.5, "RotateTime": 0.25, "RotateLoops": 2,
         "DownDistance": 10, "DownMoveTime": 0.75}}}]},
      {"id": 3, "name": "Camera", "components": [{"id": 30, "type": "gravelrun.Race.CameraManager",
        "enabled": false, "fields": {"_maxFOV": 75, "_xSpeed": 3, "_timeBeforeActiveRender": 0.5,
        "_staticRenderMask": 1, "_cameraForceCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]},
      {"id": 4, "name": "Rider", "components": [{"id": 40,
        "type": "gravelrun.Race.TextureRandomizer", "fields": {"_isActive": false,
        "_textureDatas": [{"texture": "textures/a.png", "mesh": "meshes/a.mesh"}]}}]}
    ]})");
    SceneBuilder builder("scenes/finish.json");
    ASSERT_TRUE(builder.Build(scene, rt().activeScene(), nullptr, true));
    EXPECT_EQ(builder.errorCount(), 0);
    // Components are looked up by the ids in the text, 10 to 40, and cast without a check, so each
    // id here must belong to the type it is cast to. The assertion after the casts stops the test
    // before a missing one is dereferenced.
    auto* finish = static_cast<Finish*>(builder.ResolveComponent(10));
    auto* block = static_cast<FinishBlock*>(builder.ResolveComponent(20));
    auto* camera = static_cast<CameraManager*>(builder.ResolveComponent(30));
    auto* looks = static_cast<TextureRandomizer*>(builder.ResolveComponent(40));
    ASSERT_TRUE(finish && block && camera && looks);
    EXPECT_EQ(finish->_matrix, Vector2Int(5, 4));
    EXPECT_EQ(finish->_finishType, 1);
    ASSERT_EQ(finish->_blockDatas.size(), 2u);
    EXPECT_EQ(finish->_blockDatas[1].Booster, 10);
    // The hex string gives no alpha, and the colour comes out opaque.
    EXPECT_EQ(finish->_blockDatas[0].BlockColor, Color(1, 0, 0, 1));
    // Compares the member itself and not its value: the path in the text must lead to the very
    // object that the fixture uses.
    EXPECT_EQ(finish->_bonus.Member(), Member<mvvm::IntProperty>("bonus"));
    EXPECT_EQ(block->_addition, "X");
    EXPECT_EQ(block->_seqParams.RotateLoops, 2);
    // Differs from the 0.5 of the forward move, so mixing up the two times would show.
    EXPECT_FLOAT_EQ(block->_seqParams.DownMoveTime, 0.75f);
    EXPECT_FLOAT_EQ(camera->_maxFOV, 75);
    EXPECT_EQ(camera->_staticRenderMask.value, 1u);
    // The keys run from value 0 at time 0 to value 1 at time 1 with equal slopes, a straight line,
    // so halfway gives 0.5.
    EXPECT_FLOAT_EQ(camera->_cameraForceCurve.Evaluate(0.5f), 0.5f);
    ASSERT_EQ(looks->_textureDatas.size(), 1u);
    EXPECT_EQ(looks->_textureDatas[0].mesh, "meshes/a.mesh");

    // Also covers types that the scene above does not use, and plain data types such as SeqParams
    // that sit inside a component's fields. A missing name does not end the loop, so one run
    // reports them all.
    for (const char* name : {"Finish", "FinishBlock", "BlockData", "SeqParams", "FinishArrow",
                             "PlacementGenerator", "CameraManager", "Rate", "Crown",
                             "EnemySpeedSetUp", "Speedometer", "TextureRandomizer", "TextureData"})
        EXPECT_NE(TypeRegistry::Instance().Find(std::string("gravelrun.Race.") + name,
                                                gravelrun::race::kGameAssembly),
                  nullptr)
            << name;
}

}  // namespace
}  // namespace race_test

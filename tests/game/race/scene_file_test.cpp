// Riders, way points and obstacles read from a scene file by their registered names, with member
// references into the race model file; the order of the file is the order the level needs.
#include "game/race/enemy_entity.h"
#include "game/race/enemy_points.h"
#include "game/race/point.h"
#include "race_fixture.h"

namespace race_test {
namespace {

// A closed little level: a way-point chain along z, a wall beyond it, one bot and a marker
// standing in for the player. Objects and components refer to each other by id, and several
// references point forward (component 20 to 21, 23 to 24, 32 to object 8), so they can resolve
// only once the later entries are known. Fields left out here are left out on purpose: the test
// reads some of them back as defaults.
constexpr const char* kLevel = R"({"objects": [
  {"id": 1, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 50],
   "components": [{"id": 10, "type": "engine.Physics.BoxCollider", "fields": {"size": [20, 1, 200]}}]},
  {"id": 2, "name": "P1", "position": [0, 0, 20],
   "components": [{"id": 20, "type": "gravelrun.Race.Point", "fields": {"_nextPoint": [{"component": 21}]}}]},
  {"id": 3, "name": "P2", "position": [0, 0, 60],
   "components": [{"id": 21, "type": "gravelrun.Race.Point", "fields": {"_isFinish": true}}]},
  {"id": 4, "name": "Points", "components": [{"id": 22, "type": "gravelrun.Race.EnemyPoints"}]},
  {"id": 5, "name": "Wall",
   "components": [{"id": 23, "type": "gravelrun.Race.Wall", "fields": {"_trigger": {"component": 24}}}]},
  {"id": 6, "name": "WallVolume", "parent": 5, "position": [0, 1, 90],
   "components": [{"id": 24, "type": "gravelrun.Race.CollidableObject"},
                  {"id": 25, "type": "engine.Physics.BoxCollider", "fields": {"isTrigger": true, "size": [6, 2, 2]}}]},
  {"id": 7, "name": "Bot", "layer": "Enemy", "position": [0, 0.95, 0],
   "components": [
     {"id": 30, "type": "engine.Physics.CharacterController", "fields": {"radius": 0.5, "height": 1.8}},
     {"id": 31, "type": "gravelrun.Race.BotInput",
      "fields": {"_gameCamera": {"_event": {"asset": "models/race.json#gameCamera"}}}},
     {"id": 32, "type": "gravelrun.Race.EnemyMovement",
      "fields": {"_sensitivity": 4, "_playerRef": {"_property": {"asset": "models/race.json#playerRef"}},
                 "_visual": {"object": 8}, "_offsetValue": 0}},
     {"id": 33, "type": "gravelrun.Race.Character",
      "fields": {"IsPlayer": false, "Speed": 22,
                 "MaxSpeedEnemy": {"_property": {"asset": "models/race.json#maxSpeedEnemy"}},
                 "_takeRate": {"_event": {"asset": "models/race.json#takeRate"}}}},
     {"id": 34, "type": "gravelrun.Race.EnemyEntity", "fields": {"EnemyCharacterController": {"component": 30}}}]},
  {"id": 8, "name": "Visual", "parent": 7},
  {"id": 9, "name": "PlayerMarker", "position": [0, 0, 10],
   "components": [{"id": 40, "type": "gravelrun.Race.Trampoline"},
                  {"id": 41, "type": "gravelrun.Race.DeathSearch",
                   "fields": {"_deathLayer": ["Death"], "_deathRayStartPoint": {"object": 9}}}]}
]})";

TEST_F(RaceTest, LevelFileBuildsRidersThatFollowTheirWayPoints) {
    harness->WriteFile("scenes/level.json", kLevel);
    harness->WriteBuildList({"scenes/level.json"});
    ASSERT_TRUE(rt().LoadScene("scenes/level.json", LoadSceneMode::Additive));
    harness->Step(1);
    // Reads the log of the load and the first frame. The test fills playerRef only afterwards, so
    // the components have to come up quietly before the test has published a player.
    for (const auto& l : harness->logs())
        EXPECT_TRUE(l.type != LogType::Error && l.type != LogType::Warning) << l.text;
    // The file binds the bot only to the model property; the value is a live transform and has to
    // be set from code. The marker at z 10 is well inside the bot's activation distance of 35, so
    // the next step wakes it.
    Member<mvvm::ComponentProperty>("playerRef")
        ->SetValue(mvvm::ComponentRef(rt().FindObject("PlayerMarker")->transform()));
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(15);
    harness->Step(1);

    SceneObject* botObject = rt().FindObject("Bot");
    ASSERT_NE(botObject, nullptr);
    auto* bot = botObject->GetComponent<EnemyMovement>();
    auto* character = botObject->GetComponent<Character>();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(character->Speed, 22);
    EXPECT_EQ(character->SpeedBooster, 7);  // defaults stay where the file is silent
    EXPECT_EQ(bot->_activationDistance, 35);
    EXPECT_EQ(bot->_speedOffset, 4);
    // The file gives EnemyMovement no controller, so the component has found the one on its own
    // object.
    EXPECT_EQ(bot->_characterController.get(), botObject->GetComponent<CharacterController>());
    EXPECT_EQ(botObject->GetComponent<EnemyEntity>()->GetPos(), 0);
    auto* trampoline = rt().FindObject("PlayerMarker")->GetComponent<Trampoline>();
    EXPECT_EQ(trampoline->_upPower, 25);
    EXPECT_EQ(trampoline->_forwardPower, 10);
    auto* death = rt().FindObject("PlayerMarker")->GetComponent<DeathSearch>();
    // The file lists layers by name; loaded, the list is a bit mask.
    EXPECT_EQ(death->_deathLayer, Mask(kDeathLayer));
    EXPECT_EQ(death->_deathRayLenght, 1.5f);
    EXPECT_EQ(rt().FindObject("Points")->GetComponent<EnemyPoints>()->AllPoints.size(), 2u);
    ASSERT_NE(bot->_targetPoint.get(), nullptr);
    // The bot starts at z 0, so P1 at 20 is nearer than P2 at 60.
    EXPECT_EQ(bot->_targetPoint->sceneObject()->name(), "P1");

    EXPECT_TRUE(bot->_isMoving);  // the marker is within reach
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    // The target empties once P2, marked as the finish, is reached. The limit of 1000 steps turns
    // a bot that is stuck into a failure instead of an endless loop.
    ASSERT_TRUE(harness->StepUntil([&] { return !bot->_targetPoint; }, 1000));
    // Past the finish point it drives straight on, into the wall, which holds it back.
    harness->StepSeconds(3);
    // The wall volume is centred at z 90 and is 2 deep, so it spans 89 to 91. At about 15 m/s,
    // three seconds would carry the bot some 45 m past P2, far beyond 91, if nothing held it. The
    // lower bound of 80 shows that it did not simply stop at P2.
    EXPECT_LT(botObject->transform()->position().z, 91);
    EXPECT_GT(botObject->transform()->position().z, 80);
}

}  // namespace
}  // namespace race_test

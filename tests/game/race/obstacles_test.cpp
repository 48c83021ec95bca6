// Trampolines, rocks, walls and gravel met by riders driving over a real track.
#include <algorithm>

#include "engine/core/scene_builder.h"
#include "engine/render/renderer.h"
#include "race_fixture.h"

namespace race_test {
namespace {

// A trampoline lying on the ground across the track, seen by the riders' trampoline sensor.
Trampoline* MakeTrampoline(RaceTest& t, float z, float length, float up, float forward) {
    (void)t;
    SceneObject* o = SceneObject::Create("Trampoline");
    auto* data = o->AddComponent<Trampoline>();
    data->_upPower = up;
    data->_forwardPower = forward;
    SceneObject* pad = SceneObject::CreateChild("Pad", o);
    pad->set_layer(kTrampolineLayer);
    pad->transform()->set_position({0, 0.05f, z + length / 2});
    auto* box = pad->AddComponent<BoxCollider>();
    box->size = {6, 0.1f, length};
    box->isTrigger_ = true;
    box->Refresh();
    pad->AddComponent<TrampolineTrigger>()->TrampolineData = Ref<Trampoline>(data);
    return data;
}

class TrampolineTest : public RaceTest {};

TEST_F(TrampolineTest, LaunchThrowsPlayerAndBotAlikeButOnlyThePlayerEarnsAnAward) {
    Ground();
    Haptics(true);
    MakeTrampoline(*this, 6, 1, 25, 10);
    int cameraForces = 0;
    Member<mvvm::VoidEvent>("cameraForce")->Invoked().Add([&] { ++cameraForces; });
    Rider player = MakeRider("Player", {-1.5f, 0.95f, 0}, true);
    Rider bot = MakeRider("Bot", {1.5f, 0.95f, 0}, false);
    PublishPlayer(player);
    harness->Step(2);
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    player.character->SetCurrentSpeed(8);
    bot.character->SetCurrentSpeed(8);
    bot.bot()->_speedTimer = 100;  // no speed jitter, so both ride alike
    for (Rider* r : {&player, &bot}) r->movement->_accelerationTime = 1000;

    float peak[2] = {0, 0};
    float pushes[2] = {0, 0};
    bool decayChecked = false;
    for (int i = 0; i < 150; ++i) {
        const float upBefore = player.movement->_trampolinePowerUp;
        harness->Step(1);
        const Rider* riders[2] = {&player, &bot};
        for (int k = 0; k < 2; ++k) {
            peak[k] = std::max(peak[k], riders[k]->position().y);
            pushes[k] = std::max(pushes[k], riders[k]->movement->_trampolinePowerUp);
        }
        // Once the ray no longer sees the pad the push decays by (1 - 2·dt) per frame.
        const float upNow = player.movement->_trampolinePowerUp;
        if (!decayChecked && upBefore > 5 && upNow < upBefore * 0.97f) {
            EXPECT_NEAR(upNow, upBefore * (1 - 2 * 0.02f), 1e-3f);
            decayChecked = true;
        }
    }
    EXPECT_TRUE(decayChecked);
    EXPECT_GT(peak[0], 3.0f);
    // The bot's step applies gravity before the push decays, so it flies a little higher.
    EXPECT_GT(peak[1], 3.0f);
    // The push is renewed at its full value, then decays once in the same frame.
    EXPECT_NEAR(pushes[0], 25 * (1 - 2 * 0.02f), 1e-3f);
    EXPECT_NEAR(pushes[1], pushes[0], 1e-3f);
    EXPECT_EQ(Member<mvvm::IntProperty>("punchedCount")->Value(), 1);
    EXPECT_EQ(Pulses(), 1);
    EXPECT_GE(cameraForces, 1);
    // Both landed and ride on past the pad.
    EXPECT_GT(player.position().z, 12);
    EXPECT_TRUE(player.controller->isGrounded());
}

TEST_F(TrampolineTest, StayingOverATrampolineRenewsThePushEveryStepButAwardsOncePerHalfSecond) {
    Ground();
    Haptics(true);
    // A weak pad the rider cannot leave by itself: standing still, it stays in view.
    MakeTrampoline(*this, -1, 4, 1, 0);
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    int awards = 0;
    Member<mvvm::VoidEvent>("onReward")->Invoked().Add([&] { ++awards; });
    for (int i = 0; i < 60; ++i) {
        harness->Step(1);
        ASSERT_NEAR(player.movement->_trampolinePowerUp, 1 * (1 - 2 * 0.02f), 1e-4f) << i;
    }
    // 1.2 seconds: at 0, 0.5 and 1.0.
    EXPECT_EQ(awards, 3);
    EXPECT_EQ(Member<mvvm::IntProperty>("punchedCount")->Value(), 3);
    EXPECT_LE(Pulses(), 3);
}

TEST_F(RaceTest, RockCrashThrowsTheRagdollAndLosesTheRaceOnce) {
    Ground();
    Haptics(true);
    SceneObject* rock = Box("Rock", {0, 1, 12}, {2, 2, 1}, kDeathLayer);
    SceneObject* volume = Box("RockTrigger", {0, 1, 12}, {3, 2, 3}, 0, true);
    volume->SetParent(rock);
    rock->AddComponent<Rock>()->_trigger =
        Ref<CollidableObject>(volume->AddComponent<CollidableObject>());

    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    SceneObject* fx = SceneObject::Create("Crash");
    auto* crash = fx->AddComponent<ParticleSystem>();
    crash->Stop(true);
    player.character->_loseVFX = Ref<ParticleSystem>(crash);
    int ragdolls = 0;
    harness->Step(1);
    player.character->OnRagdoll.Add([&](Vector3) { ++ragdolls; });
    player.script()->v = 1;
    player.script()->holding = true;
    harness->Step(1);
    player.script()->v = 0;
    player.script()->holding = false;

    ASSERT_TRUE(harness->StepUntil([&] { return !player.controller->enabled(); }, 300));
    const Vector3 stoppedAt = player.position();
    EXPECT_LT(stoppedAt.z, 12 - 0.5f - 0.5f + 0.05f);  // never passed into the rock
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(endCameras, 1);
    EXPECT_TRUE(player.character->WasLose());
    EXPECT_TRUE(crash->isPlaying());
    EXPECT_EQ(Pulses(), 1);

    // The body left the rider and flies as a dynamic body on the layer the player ignores.
    RigidBody* rb = player.part->RB.get();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(player.ragdoll->transform()->parent(), nullptr);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(player.part->sceneObject()->layer(), kIgnorePlayerLayer);
    EXPECT_EQ(player.part->Owner.get(), player.character);
    const Vector3 bodyAt = player.part->transform()->position();

    // The sensor keeps seeing the rock: the crash is announced again and again, the race is lost
    // only once, the body is thrown only once and the vehicle stays where it stopped.
    harness->Step(60);
    EXPECT_GT(ragdolls, 1);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(endCameras, 1);
    EXPECT_EQ(Pulses(), 1);
    EXPECT_FLOAT_EQ(player.position().z, stoppedAt.z);
    EXPECT_GT(Distance(player.part->transform()->position(), bodyAt), 0.5f);
    // One throw of 250 forward and 100 up over one step: a few metres per second, not more.
    EXPECT_LT(Magnitude(rb->velocity()), 8);
    // Thrown backwards (the reverse of the rider's heading) and up.
    EXPECT_LT(player.part->transform()->position().z, bodyAt.z);
}

TEST_F(RaceTest, WallHoldsTheRidersPushBackwardsWhileItStaysInside) {
    Ground();
    SceneObject* wall = SceneObject::Create("Wall");
    SceneObject* volume = Box("WallTrigger", {0, 1, 4}, {6, 2, 4}, 0, true);
    volume->SetParent(wall);
    auto* w = wall->AddComponent<Wall>();
    w->_trigger = Ref<CollidableObject>(volume->AddComponent<CollidableObject>());
    EXPECT_EQ(w->_forwardPower, -10);
    EXPECT_EQ(w->_upPower, 0);
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    harness->Step(1);
    player.character->SetCurrentSpeed(8);
    player.movement->_accelerationTime = 1000;
    bool pushedBack = false;
    for (int i = 0; i < 100; ++i) {
        harness->Step(1);
        if (player.movement->_trampolinePowerForward < -9) pushedBack = true;
    }
    EXPECT_TRUE(pushedBack);
    // Pushed back out each time it enters: it never gets through.
    EXPECT_LT(player.position().z, 6.5f);
}

// Held at a wall, the player feels it once per hit (a pulse and the wall's sound cue, which the
// camera shakes to), the push starts no trampoline flight of the camera, and a half steer takes
// it off the wall's end and on past it.
TEST_F(RaceTest, APlayerAtAWallFeelsEachHitOnceAndSteersOffPastIt) {
    Ground();
    Haptics(true);
    SceneObject* wall = SceneObject::Create("Wall");
    SceneObject* volume = Box("WallTrigger", {0, 1, 4}, {6, 2, 1}, 0, true);
    volume->SetParent(wall);
    auto* w = wall->AddComponent<Wall>();
    w->_trigger = Ref<CollidableObject>(volume->AddComponent<CollidableObject>());
    int thuds = 0;
    const ListenerToken token = RaceCues::Raised().Add([&](RaceCue cue) {
        if (cue == RaceCue::WallHit) ++thuds;
    });
    int cameraForces = 0;
    Member<mvvm::VoidEvent>("cameraForce")->Invoked().Add([&] { ++cameraForces; });
    MakeRider("Bot", {-8, 0.95f, 3}, false);  // a bot in a wall gives no feedback
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    harness->Step(1);
    player.character->SetCurrentSpeed(8);
    player.movement->_accelerationTime = 1000;
    player.script()->holding = true;
    harness->Step(100);  // pinned: pushed back each time it rides in
    EXPECT_LT(player.position().z, 4.5f);
    EXPECT_GE(thuds, 1);
    EXPECT_EQ(Pulses(), thuds);
    EXPECT_LT(player.movement->_trampolinePowerForward, -1);  // the wall did push
    EXPECT_EQ(cameraForces, 0);
    player.script()->h = 0.5f;  // a second of half steer turns it 45 degrees, then straight on
    harness->Step(50);
    player.script()->h = 0;
    ASSERT_TRUE(harness->StepUntil([&] { return player.position().z > 8; }, 400))
        << player.position().x << " " << player.position().z;
    EXPECT_FALSE(player.character->WasLose());
    EXPECT_EQ(Pulses(), thuds);
    RaceCues::Raised().Remove(token);
}

// A blob shadow lies on the ground below its caster, on the slope, smaller the higher the caster
// is, and is not drawn above its height limit; headless runs, which draw nothing, skip it.
TEST_F(RaceTest, ABlobShadowLiesOnTheGroundBelowAndShrinksAsItsCasterRises) {
    SceneObject* slope = Box("Slope", {0, -0.5f, 0}, {20, 1, 20}, kGroundLayer);
    slope->transform()->set_rotation(Euler(10, 0, 0));  // downhill along +z
    SceneObject* caster = SceneObject::Create("Caster");
    caster->transform()->set_position({0, 1, 0});
    SceneObject* shadowObject = SceneObject::CreateChild("Shadow", caster);
    shadowObject->AddComponent<MeshFilter>()->_shape = MeshShape::Plane;
    auto* renderer = shadowObject->AddComponent<MeshRenderer>();
    auto* shadow = shadowObject->AddComponent<BlobShadow>();
    shadow->_groundMask = Mask(kGroundLayer);
    shadow->_size = 2;
    shadow->_maxHeight = 5;
    shadow->_minScale = 0.5f;
    harness->Step(2);
    EXPECT_FALSE(shadow->enabled());  // headless: nothing to draw
    const Vector3 slopeUp = Euler(10, 0, 0) * vec::up;
    float lastScale = 10;
    for (float y : {1.0f, 2.5f, 4.0f}) {
        caster->transform()->set_position({1, y, 2});
        shadow->Place();
        const Transform* t = shadowObject->transform();
        EXPECT_TRUE(renderer->enabled()) << y;
        // On the slope's surface under the caster, lying along it.
        EXPECT_NEAR(glm::dot(t->position() - Vector3(0, 0, 0), slopeUp), 0.03f, 0.01f) << y;
        EXPECT_NEAR(t->position().x, 1, 0.01f);
        EXPECT_GT(glm::dot(t->up(), slopeUp), 0.999f) << y;
        EXPECT_LT(t->lossyScale().x, lastScale) << y;
        EXPECT_GT(t->lossyScale().x, 2 * 0.5f) << y;
        lastScale = t->lossyScale().x;
    }
    caster->transform()->set_position({1, 7, 2});
    shadow->Place();
    EXPECT_FALSE(renderer->enabled());
    caster->transform()->set_position({1, 1, 2});
    shadow->Place();
    EXPECT_TRUE(renderer->enabled());
}

TEST_F(RaceTest, GravelGivesAtMostFourPulsesInTwoSecondsAndOnlyToThePlayer) {
    Ground();
    Haptics(true);
    SceneObject* patch = SceneObject::Create("Gravel");
    SceneObject* volume = Box("GravelTrigger", {0, 0.5f, 0}, {8, 1, 8}, 0, true);
    volume->SetParent(patch);
    patch->AddComponent<Gravel>()->_trigger =
        Ref<CollidableObject>(volume->AddComponent<CollidableObject>());
    MakeRider("Bot", {2, 0.95f, 0}, false);
    harness->Step(100);
    EXPECT_EQ(Pulses(), 0);
    MakeRider("Player", {-2, 0.95f, 0}, true);
    harness->Step(100);
    EXPECT_GE(Pulses(), 3);
    EXPECT_LE(Pulses(), 4);
}

// Every kind reads the obstacle's trigger from a scene file, the wall its own fields after it; the
// obstacle alone is not a kind a file can make.
TEST_F(RaceTest, ObstacleKindsInheritTheTriggerFieldAndTheObstacleItselfIsNotMade) {
    TypeRegistry& reg = TypeRegistry::Instance();
    for (const char* kind : {"Gravel", "Wood", "Rock", "Wall"}) {
        const TypeInfo* t = reg.Find(std::string("gravelrun.Race.") + kind);
        ASSERT_NE(t, nullptr) << kind;
        EXPECT_TRUE(t->IsA<Obstacle>()) << kind;
        ASSERT_FALSE(t->fields().empty()) << kind;
        EXPECT_EQ(t->fields().front()->name, "_trigger") << kind;
    }
    std::vector<std::string> wall;
    for (const FieldInfo* f : reg.Of<Wall>()->fields()) wall.push_back(f->name);
    EXPECT_EQ(wall, (std::vector<std::string>{"_trigger", "_upPower", "_forwardPower"}));
    EXPECT_TRUE(reg.Of<Obstacle>()->isAbstract());

    const Json scene = Json::parse(R"({"objects": [
      {"id": 1, "name": "Wall", "components": [{"id": 10, "type": "gravelrun.Race.CollidableObject"},
        {"id": 11, "type": "gravelrun.Race.Wall",
         "fields": {"_trigger": {"component": 10}, "_upPower": 2, "_forwardPower": -4}}]},
      {"id": 2, "name": "Rock", "components": [{"id": 20, "type": "gravelrun.Race.CollidableObject"},
        {"id": 21, "type": "gravelrun.Race.Rock", "fields": {"_trigger": {"component": 20}}}]}
    ]})");
    SceneBuilder builder("scenes/obstacles.json");
    ASSERT_TRUE(builder.Build(scene, rt().activeScene(), nullptr, true));
    EXPECT_EQ(builder.errorCount(), 0);
    auto* w = static_cast<Wall*>(builder.ResolveComponent(11));
    auto* r = static_cast<Rock*>(builder.ResolveComponent(21));
    ASSERT_TRUE(w && r);
    EXPECT_EQ(w->_trigger.get(), builder.ResolveComponent(10));
    EXPECT_EQ(r->_trigger.get(), builder.ResolveComponent(20));
    EXPECT_FLOAT_EQ(w->_upPower, 2);
    EXPECT_FLOAT_EQ(w->_forwardPower, -4);
}

}  // namespace
}  // namespace race_test

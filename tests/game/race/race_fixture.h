/*
 * Builds the small world a race test runs in and hands back pointers for steering and inspecting
 * it. SetUp creates a runtime with its types, race model and collision rules; a test then adds a
 * ground, obstacles and riders, and advances time with harness->Step. Rider components are bound
 * to members of one shared model, which a test reaches through Member with the same ids, so it can
 * raise events, set values and listen without touching the components. TearDown detaches the
 * counters, then drops the runtime.
 */
#pragma once
// Headless race scenes with real physics: a ground, riders built the way the rider templates are
// (controller, input, movement, sensors, award counter, a ragdoll of one jointless segment), the
// race data model loaded from the game's own asset, and the haptics service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fstream>
#include <sstream>
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "game/race/award.h"
#include "game/race/base_input.h"
#include "game/race/blob_shadow.h"
#include "game/race/bot_input.h"
#include "game/race/character.h"
#include "game/race/collidable_object.h"
#include "game/race/death_search.h"
#include "game/race/enemy_movement.h"
#include "game/race/joy_input.h"
#include "game/race/obstacles.h"
#include "game/race/player_movement.h"
#include "game/race/race_cues.h"
#include "game/race/race_module.h"
#include "game/race/ragdoll.h"
#include "game/race/tap_tic.h"
#include "game/race/trampoline.h"
#include "game/race/trampoline_search.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "packages/haptics.h"
#include "support/physics_builders.h"
#include "support/scene_builders.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace race_test {

using namespace engine;
using namespace gravelrun;
namespace mvvm = brindle::mvvm;
using test_support::Box;
using test_support::SourceFile;

// Layers of the build list the harness writes, plus two unnamed ones for the test.
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kIgnorePlayerLayer = 10;
inline constexpr int kDeathLayer = 11;
inline constexpr int kGroundLayer = 12;
inline constexpr int kTrampolineLayer = 13;
inline constexpr int kRidingBodyLayer = 14;  // ragdoll segments before the crash

// One bit per layer, so layer 12 gives 1 << 12 = 4096. The layer must lie in 0..31; the unsigned
// literal keeps bit 31 valid.
inline LayerMask Mask(int layer) {
    return LayerMask{1u << layer};
}

// The player's control as a script sets it.
struct ScriptedInput : BaseInput {
    // Values stay as set until the test changes them, so one assignment acts as input held over
    // many frames.
    float h = 0, v = 0;
    bool holding = false;
    bool IsHolding() const override { return holding; }
    float GetHorizontal() const override { return h; }
    float GetVertical() const override { return v; }
};

// Plain pointers into the scene, owning nothing, so a Rider can be copied freely but must not be
// used after TearDown has dropped the harness.
struct Rider {
    SceneObject* root = nullptr;
    Character* character = nullptr;
    CharacterController* controller = nullptr;
    BaseMovement* movement = nullptr;
    BaseInput* input = nullptr;
    Award* award = nullptr;
    TrampolineSearch* trampolineSensor = nullptr;
    DeathSearch* deathSensor = nullptr;
    Ragdoll* ragdoll = nullptr;
    RagdollPart* part = nullptr;
    SceneObject* visual = nullptr;  // bots only

    // The cast is unchecked: it holds only for a player made without the joystick, since the other
    // riders carry a JoyInput or a BotInput.
    ScriptedInput* script() const { return static_cast<ScriptedInput*>(input); }
    // Valid only for riders made with isPlayer true; bot() below is its counterpart for the
    // others.
    PlayerMovement* player() const { return static_cast<PlayerMovement*>(movement); }
    EnemyMovement* bot() const { return static_cast<EnemyMovement*>(movement); }
    // Follows the root, not the body: after a crash the ragdoll is detached and flies off while
    // this stays with the vehicle.
    Vector3 position() const { return root->transform()->position(); }
};

class RaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Bots draw their speed changes and offsets from the program's generators.
        Random::SetProgramSeed(11);
        RuntimeConfig config;
        // Each step is 0.02 s, so 50 steps make a second. Expected values in the tests build on
        // this, such as a decay of 1 - 2 * 0.02 = 0.96 per frame.
        config.fixedFrameStep = 0.02f;
        harness = std::make_unique<Harness>(std::string(), config);
        TypeRegistry& reg = TypeRegistry::Instance();
        engine::physics::RegisterTypes(reg);
        gravelrun::race::RegisterTypes(reg);
        harness->WriteBuildList({});
        // The model has to be in the harness's files before the Load below asks for it under the
        // same path.
        harness->WriteFile("models/race.json", SourceFile("assets/models/race.json"));
        rt().CreateScene("race");
        test_support::StartTweenEngines();
        // The first pair keeps a thrown body from hitting the player. The other two are for bodies
        // still riding: the pelvis box lies inside the rider's own capsule and would otherwise
        // collide with it.
        Physics::IgnoreLayerCollision(kPlayerLayer, kIgnorePlayerLayer);
        Physics::IgnoreLayerCollision(kRidingBodyLayer, kPlayerLayer);
        Physics::IgnoreLayerCollision(kRidingBodyLayer, kEnemyLayer);
        // The haptics object is reached through a static call and is not part of the harness, so
        // pulses from an earlier test would still be counted.
        packages::Haptics::desktop().Reset();
        ASSERT_NE(rt().assets().Load<mvvm::DataModel>("models/race.json"), nullptr);
        // Counts announcements, not races, so a test can prove that a crash sensed over many
        // frames is reported as a loss once.
        levelEndToken = Member<mvvm::BoolEvent>("levelEnd")->GenericInvoked().Add([this](bool won) {
            (won ? wins : losses)++;
        });
        endCameraToken =
            Member<mvvm::VoidEvent>("endCamera")->Invoked().Add([this] { ++endCameras; });
    }
    void TearDown() override {
        // Both listeners capture this fixture and are found through the runtime's assets, so they
        // are removed before harness.reset().
        Member<mvvm::BoolEvent>("levelEnd")->GenericInvoked().Remove(levelEndToken);
        Member<mvvm::VoidEvent>("endCamera")->Invoked().Remove(endCameraToken);
        harness.reset();
        Random::SetProgramSeed(std::nullopt);
    }

    Runtime& rt() { return harness->runtime(); }
    template <class M>
    M* Member(const std::string& id) {
        // The part after # picks one member of the model: "levelEnd" loads
        // models/race.json#levelEnd. A failed load is reported without ending the test, and null
        // is returned.
        M* m = rt().assets().Load<M>("models/race.json#" + id);
        EXPECT_NE(m, nullptr) << id;
        return m;
    }
    int Pulses() const { return packages::Haptics::desktop().pulseCount(); }

    // The top face is at y = 0, spanning z from -50 to 350. A rider is 1.8 high, so a centre at y
    // = 0.95 puts its lowest point 0.05 above the ground.
    void Ground() { Box("Ground", {0, -0.5f, 150}, {40, 1, 400}, kGroundLayer); }

    // The haptics service with its switch on (or off).
    TapTic* Haptics(bool on = true) {
        auto prop = std::make_unique<mvvm::BoolProperty>();
        prop->_value = on;
        // The asset database takes ownership and the raw pointer is kept for binding. The counter
        // gives each call its own key, haptics1 then haptics2, so switches do not share an entry.
        auto* member = static_cast<mvvm::BoolProperty*>(rt().assets().Add(
            "models/settings.json#haptics" + std::to_string(++hapticsCount), std::move(prop)));
        SceneObject* o = SceneObject::Create("TapTic");
        // Kept inactive until the switch is bound, so the component never becomes active with an
        // unset property.
        o->SetActive(false);
        auto* t = o->AddComponent<TapTic>();
        t->_tapTic = mvvm::Property<bool>(member);
        o->SetActive(true);
        return t;
    }

    // A rider standing on the ground at `pos` (capsule centre), looking along +z.
    Rider MakeRider(const std::string& name, Vector3 pos, bool isPlayer, bool joystick = false) {
        Rider r;
        r.root = SceneObject::Create(name);
        // Inactive while it is assembled; the components get their references, sensors and
        // children first and go live together at the end.
        r.root->SetActive(false);
        r.root->set_layer(isPlayer ? kPlayerLayer : kEnemyLayer);
        r.root->transform()->set_position(pos);
        r.controller = r.root->AddComponent<CharacterController>();
        r.controller->radius = 0.5f;
        r.controller->height = 1.8f;
        if (isPlayer) {
            if (joystick) {
                // Reads the joystick through the model, so the test must put its FloatingJoystick
                // into joystickRef. The joystick argument has no effect for bots.
                auto* joy = r.root->AddComponent<JoyInput>();
                joy->_joystickRef = mvvm::Property<mvvm::ComponentRef>(
                    Member<mvvm::ComponentProperty>("joystickRef"));
                joy->_gameCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("gameCamera"));
                joy->_hideShop = mvvm::Event<>(Member<mvvm::VoidEvent>("hideShop"));
                r.input = joy;
            } else {
                r.input = r.root->AddComponent<ScriptedInput>();
            }
            auto* m = r.root->AddComponent<PlayerMovement>();
            m->_cameraX = mvvm::Property<double>(Member<mvvm::DoubleProperty>("cameraX"));
            m->_cameraForce = mvvm::Event<>(Member<mvvm::VoidEvent>("cameraForce"));
            // Degrees per second at full steer: half steer held for 50 steps turns the rider 90 *
            // 0.5 * 1 = 45 degrees.
            m->_sensitivity = 90;
            r.movement = m;
            // Only players get one; award stays null for bots.
            r.award = r.root->AddComponent<Award>();
            r.award->_punchedCount =
                mvvm::Property<int32_t>(Member<mvvm::IntProperty>("punchedCount"));
            r.award->_onReward = mvvm::Event<>(Member<mvvm::VoidEvent>("onReward"));
        } else {
            auto* in = r.root->AddComponent<BotInput>();
            // The same event the joystick input raises on first touch. With a scripted player
            // nothing here raises it, so a test that wants the bots started invokes gameCamera
            // itself.
            in->_gameCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("gameCamera"));
            r.input = in;
            auto* m = r.root->AddComponent<EnemyMovement>();
            m->_playerRef =
                mvvm::Property<mvvm::ComponentRef>(Member<mvvm::ComponentProperty>("playerRef"));
            m->_sensitivity = 5;
            r.movement = m;
        }
        r.character = r.root->AddComponent<Character>();
        r.character->IsPlayer = isPlayer;
        r.character->Speed = 10;
        r.character->_takeRate = mvvm::Event<>(Member<mvvm::VoidEvent>("takeRate"));
        r.character->_levelEnd = mvvm::Event<bool>(Member<mvvm::BoolEvent>("levelEnd"));
        r.character->_endCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("endCamera"));
        r.character->MaxSpeedEnemy =
            mvvm::Property<int32_t>(Member<mvvm::IntProperty>("maxSpeedEnemy"));

        // The sensors: the trampoline ray looks down ahead, the crash ray straight ahead.
        SceneObject* ts = SceneObject::CreateChild("TrampolineSensor", r.root);
        // With the centre at 0.95 the ray starts 0.65 above the ground and, at 45 degrees, meets
        // it 0.65 further on, about 1.25 ahead of the rider's centre.
        ts->transform()->set_localPosition({0, -0.3f, 0.6f});
        ts->transform()->set_localRotation(Euler(45, 0, 0));
        r.trampolineSensor = ts->AddComponent<TrampolineSearch>();
        r.trampolineSensor->_trampolineLayer = Mask(kTrampolineLayer);
        r.trampolineSensor->_trampolineRayStartPoint = Ref<Transform>(ts->transform());
        SceneObject* ds = SceneObject::CreateChild("DeathSensor", r.root);
        // The capsule radius is 0.5, so the ray starts 0.1 in front of the rider's own collider.
        ds->transform()->set_localPosition({0, 0, 0.6f});
        r.deathSensor = ds->AddComponent<DeathSearch>();
        r.deathSensor->_deathLayer = Mask(kDeathLayer);
        r.deathSensor->_deathRayStartPoint = Ref<Transform>(ds->transform());

        SceneObject* body = SceneObject::CreateChild("Body", r.root);
        r.ragdoll = body->AddComponent<Ragdoll>();
        SceneObject* pelvis = SceneObject::CreateChild("Pelvis", body);
        pelvis->set_layer(kRidingBodyLayer);
        pelvis->transform()->set_localPosition({0, 0.2f, 0});
        auto* box = pelvis->AddComponent<BoxCollider>();
        box->size = Vector3(0.5f);
        pelvis->AddComponent<RigidBody>();
        r.part = pelvis->AddComponent<RagdollPart>();
        if (!isPlayer) {
            r.visual = SceneObject::CreateChild("Visual", r.root);
            r.bot()->_visual = Ref<SceneObject>(r.visual);
            r.bot()->_ragdoll = Ref<SceneObject>(body);
        }
        // Everything above must be wired by now, since this is where the rider starts to take part
        // in the scene.
        r.root->SetActive(true);
        return r;
    }

    // Sets the bots' tracking target to this rider.
    void PublishPlayer(const Rider& player) {
        // Bots hold the model member rather than a rider, so this may be called after they are
        // made. The reference is to the Character component.
        Member<mvvm::ComponentProperty>("playerRef")
            ->SetValue(mvvm::ComponentRef(player.character));
    }

    std::unique_ptr<Harness> harness;
    int wins = 0, losses = 0, endCameras = 0;
    int hapticsCount = 0;
    ListenerToken levelEndToken, endCameraToken;
};

}  // namespace race_test

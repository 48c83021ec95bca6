/*
 * Builds the finish, its blocks and the standing in code, so that tests can run them without a
 * scene file. The parts are not linked to each other directly: they meet in the shared bonus,
 * takeRate and rate members, which the tests read as well. A test makes the finish first, adds
 * blocks under its still inactive object, and only then activates it, since the finish gathers its
 * active blocks and gives them their kinds when it starts. The standing needs no such step and is
 * active on return.
 */
#pragma once
// The finish line, its bonus blocks and the standing, built into the race test scenes.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "game/race/enemy_entity.h"
#include "game/race/finish.h"
#include "game/race/finish_block.h"
#include "game/race/race_module_finish.h"
#include "game/race/rate.h"
#include "race_fixture.h"

namespace race_test {

class FinishTest : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        // Scenes and templates name these types as text, so they have to be registered before a
        // test builds one.
        gravelrun::race::RegisterFinishTypes(TypeRegistry::Instance());
    }
    void TearDown() override {
        RaceTest::TearDown();
        // Drops a seed that a test may have set, so that its random sequence does not carry over
        // into the next test.
        Random::SetProgramSeed(std::nullopt);
    }

    // An integer member of a model of the test's own.
    mvvm::IntProperty* OwnInt(const std::string& id, int32_t value) {
        auto prop = std::make_unique<mvvm::IntProperty>();
        prop->_value = value;
        // The assets own the member from here on and the caller gets a plain pointer. Each id has
        // to be new, which is why MakeRate adds a counter to its names.
        return static_cast<mvvm::IntProperty*>(
            rt().assets().Add("models/test.json#" + id, std::move(prop)));
    }

    // The CollidableObject added here is what Finish and FinishBlock take as their trigger.
    SceneObject* TriggerBox(const std::string& name, SceneObject* parent, Vector3 local,
                            Vector3 size) {
        SceneObject* o = Box(name, local, size, 0, true, parent);
        o->AddComponent<CollidableObject>();
        return o;
    }

    // The block comes without a kind: its booster stays 0 until the finish starts and assigns one.
    // Each block has its own material under a numbered path, so blocks with the same name do not
    // collide in the assets.
    FinishBlock* Block(SceneObject* finishObject, const std::string& name, Vector3 local) {
        SceneObject* o = TriggerBox(name, finishObject, local, {2, 2, 1});
        auto* material = static_cast<Material*>(
            rt().assets().Add("materials/" + name + std::to_string(++materials) + ".json",
                              std::make_unique<Material>()));
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->_materials = {Ref<Material>(material)};
        auto* text = o->AddComponent<TextMesh>();
        auto* b = o->AddComponent<FinishBlock>();
        b->_trigger = Ref<CollidableObject>(o->GetComponent<CollidableObject>());
        b->_meshRenderer = Ref<MeshRenderer>(renderer);
        b->_text = Ref<TextMesh>(text);
        b->_bonus = mvvm::Property<int32_t>(Member<mvvm::IntProperty>("bonus"));
        b->_takeBonus = mvvm::Event<>(Member<mvvm::VoidEvent>("takeBonus"));
        // Forward by 3 in 0.5 s, then down by 10 in 0.5 s: a block taken at z 24 rests at z 27,
        // ten lower, a second later.
        b->_seqParams = SeqParams{3, 0.5f, 0.25f, 2, 10, 0.5f};
        return b;
    }

    // A finish line across the track at `z`, with its celebration effect; blocks are added to
    // `finishObject` before Activate().
    Finish* MakeFinish(float z) {
        SceneObject* o = SceneObject::Create("Finish");
        o->SetActive(false);
        o->transform()->set_position({0, 0, z});
        SceneObject* line = TriggerBox("Line", o, {0, 1, 0}, {40, 4, 1});
        SceneObject* particles = SceneObject::CreateChild("Particles", o);
        SceneObject* burst = SceneObject::CreateChild("Burst", particles);
        celebration = burst->AddComponent<ParticleSystem>();
        // Off, so that if the effect plays, it was the finish that started it.
        celebration->_playOnAwake = false;
        auto* f = o->AddComponent<Finish>();
        f->_trigger = Ref<CollidableObject>(line->GetComponent<CollidableObject>());
        f->_takeRate = mvvm::Event<>(Member<mvvm::VoidEvent>("takeRate"));
        f->_bonus = mvvm::Property<int32_t>(Member<mvvm::IntProperty>("bonus"));
        f->_particlesParents = Ref<Transform>(particles->transform());
        // Three kinds that differ in both booster and colour, so either one identifies the kind a
        // block was given.
        f->_blockDatas = {{2, Color(1, 0, 0, 1)}, {3, Color(0, 1, 0, 1)}, {5, Color(0, 0, 1, 1)}};
        return f;
    }

    // The standing, reading the tuning level `level`.
    Rate* MakeRate(int32_t level) {
        SceneObject* o = SceneObject::Create("Rate");
        o->SetActive(false);
        auto* r = o->AddComponent<Rate>();
        r->_takeRate = mvvm::Event<>(Member<mvvm::VoidEvent>("takeRate"));
        r->_rate = mvvm::Property<int32_t>(Member<mvvm::IntProperty>("rate"));
        // The counter rises twice a call: the first standing gets level1 and fakes2, a second one
        // level3 and fakes4.
        r->_level = mvvm::Property<int32_t>(OwnInt("level" + std::to_string(++ints), level));
        r->_lastFakeUsers = mvvm::Property<int32_t>(OwnInt("fakes" + std::to_string(++ints), -1));
        r->_playerRef =
            mvvm::Property<mvvm::ComponentRef>(Member<mvvm::ComponentProperty>("playerRef"));
        o->SetActive(true);
        return r;
    }

    int Place() { return Member<mvvm::IntProperty>("rate")->Value(); }
    int Bonus() { return Member<mvvm::IntProperty>("bonus")->Value(); }

    // Points at the effect of the finish made last, and is null before MakeFinish.
    ParticleSystem* celebration = nullptr;
    int materials = 0;
    int ints = 0;
};

}  // namespace race_test

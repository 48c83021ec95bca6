/*
 * Runs each kind of tween module against real scene objects and checks the values it writes. A
 * module is taken from its pool with a target and an end value, added to a tween and pushed; the
 * push starts the tween, each frame writes an interpolated value, and a finished tween gives its
 * modules back to the pool. Frames are 0.2 s unless a test boots with another step, so a 0.4 s
 * tween is half way after one frame and done after two. The last tests cover targets that are null
 * from the beginning or destroyed while the tween runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tween_fixture.h"
#include "tweening/modules/blend_shape_module.h"
#include "tweening/modules/color_module.h"
#include "tweening/modules/path_module.h"
#include "tweening/modules/position_module.h"
#include "tweening/modules/rotation_module.h"
#include "tweening/modules/scale_module.h"
#include "tweening/modules/timeline_module.h"
#include "tweening/modules/value_module.h"

using namespace brindle::tweening;
using engine::Color;
using engine::Vector3;
using tweentest::TweenTest;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A skinned mesh of one triangle with two blend shapes.
engine::SkinnedMeshRenderer* SkinnedMesh(const char* name) {
    auto* r = engine::SceneObject::Create(name)->AddComponent<engine::SkinnedMeshRenderer>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {Vector3(0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    mesh->indices = {0, 1, 2};
    mesh->blendShapes.resize(2);
    // Each shape needs one delta per vertex, hence three of them.
    for (auto& b : mesh->blendShapes) b.deltaVertices.assign(3, Vector3(0, 0, 1));
    r->set_sharedMesh(mesh);
    // Only shape 1 starts away from zero, so a test can tell a tween that begins at the current
    // weight from one that begins at 0, and can see that shape 0 is left alone.
    r->SetBlendShapeWeight(1, 10);
    return r;
}

// A straight path along +z of length 10, heading along +x.
class LinePath final : public IPathTarget {
  public:
    float length() const override { return 10; }
    // The argument is a fraction of the path and not a distance: 0.2 gives z = 2 and 1 gives z =
    // 10. The heading differs from the direction of travel on purpose of the check on orientation,
    // which could not otherwise tell the two apart.
    Point GetPointAtDistance(float d) const override {
        return {Vector3(0, 0, 10 * d), Vector3(1, 0, 0)};
    }
};

}  // namespace

TEST_F(TweenTest, RelativeScaleAndAxisConstraints) {
    engine::Transform* t = engine::SceneObject::Create("s")->transform();
    t->set_localScale(Vector3(2));
    TweenHandle h = Tween::Create(0.4f);
    // A relative end value is added to the start, 2 + 1 = 3. The axis named in the constraint is
    // the one held still, so y stays at 2.
    h.AddModule(ScaleModule::Get(t, ScaleAggregator(1.0f), true, Axis::Y));
    h.Push(UpdateType::Frame);
    Frames(2);
    ExpectVec(t->localScale(), Vector3(3, 2, 3));
}

TEST_F(TweenTest, RelativePositionRepeatsAndPingPongReturns) {
    // A step of 0.25 is exact in binary, so four frames add up to exactly one second and each pass
    // ends on a frame boundary.
    Boot(0.25f);
    engine::Transform* a = engine::SceneObject::Create("a")->transform();
    engine::Transform* b = engine::SceneObject::Create("b")->transform();
    TweenHandle rep = Tween::Create(1), pp = Tween::Create(1);
    // Relative passes build on each other when repeating: three passes of (1, 0, 2) end at (3, 0,
    // 6), and twelve frames are just enough for them.
    rep.SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(3)
        .AddModule(PositionModule::Get(a, PositionAggregator(Vector3(1, 0, 2)), Space::World, false,
                                       true));
    // Going out and coming back count as two loops, so this one ends at its start after eight
    // frames and stays there for the other four.
    pp.SetLoopType(LoopType::PingPong)
        .SetMaxLoopCount(2)
        .AddModule(PositionModule::Get(b, PositionAggregator(Vector3(1, 0, 2)), Space::World, false,
                                       true));
    rep.Push(UpdateType::Frame);
    pp.Push(UpdateType::Frame);
    Frames(12);
    ExpectVec(a->position(), Vector3(3, 0, 6));
    ExpectVec(b->position(), Vector3(0));
}

TEST_F(TweenTest, PositionFollowsALiveSource) {
    engine::Transform* t = engine::SceneObject::Create("t")->transform();
    engine::Transform* src = engine::SceneObject::Create("src")->transform();
    // Taken from the pool bare and filled in by hand, because the end value is to be read from
    // another transform instead of being fixed when the module is made.
    PositionModule* m = PositionModule::GetInstance();
    m->_transfromTarget = t;
    m->_positionSource = src;
    TweenHandle h = Tween::Create(1);
    h.AddModule(m);
    h.Push(UpdateType::Frame);
    src->set_position(Vector3(10, 0, 0));
    Frames(1);  // p = 0.2 of the way to where the source is now
    ExpectVec(t->position(), Vector3(2, 0, 0));
    // Moving the source again in mid-flight shows that the end value is read anew on updates:
    // after five frames the target is at the source's latest position, with nothing left of the
    // earlier x.
    src->set_position(Vector3(0, 20, 0));
    Frames(4);
    ExpectVec(t->position(), Vector3(0, 20, 0));
}

TEST_F(TweenTest, RotationModuleTurnsToTheEndRotation) {
    engine::Transform* t = engine::SceneObject::Create("r")->transform();
    TweenHandle h = Tween::Create(0.4f);
    h.AddModule(RotationModule::Get(t, RotationAggregator(Vector3(0, 90, 0))));
    h.Push(UpdateType::Frame);
    Frames(1);
    EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3);
    Frames(1);
    EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3);
    // Angles are reported from 0 up to 360, so a turn of -90 degrees about the up axis reads as
    // 270.
    RotationAggregator fromRotation(engine::AngleAxis(-90, engine::vec::up));
    ExpectVec(fromRotation.VectorValue(), Vector3(0, 270, 0), 1e-3f);
    ExpectVec(ScaleAggregator(2.0f), Vector3(2));
    // An aggregator can wrap a getter function, and an empty one is refused on construction
    // instead of failing later in a frame.
    EXPECT_THROW(PositionAggregator(PositionAggregator::PositionGetter()), std::invalid_argument);
}

TEST_F(TweenTest, ColorModuleOnEveryTargetKind) {
    auto* group = engine::SceneObject::Create("g")->AddComponent<engine::CanvasGroup>();
    group->set_alpha(0.25f);
    auto* image = engine::SceneObject::Create("i")->AddComponent<engine::Image>();
    image->set_color(Color(0.2f, 0.4f, 0.6f, 1));
    engine::Material material;
    material.set_color(Color(0, 1, 0, 1));
    engine::Material shared;
    shared.set_color(Color(1, 0, 0, 1));
    shared.SetColor("_Tint", Color(0, 0, 0, 1));
    // Three renderers share one material so that the ways of colouring a renderer can be compared:
    // through its own material instance, or through a property block that leaves the shared
    // material as it is.
    auto* own = engine::SceneObject::Create("own")->AddComponent<engine::MeshRenderer>();
    own->set_sharedMaterial(&shared);
    auto* blocked = engine::SceneObject::Create("blk")->AddComponent<engine::MeshRenderer>();
    blocked->set_sharedMaterial(&shared);
    auto* tinted = engine::SceneObject::Create("tint")->AddComponent<engine::MeshRenderer>();
    tinted->set_sharedMaterial(&shared);

    TweenHandle h = Tween::Create(0.4f);
    // The group has only an alpha to move, from 0.25 to 1, which is 0.625 half way. The flag on
    // the image limits the change to alpha, so the white in its end colour is ignored.
    h.AddModule(ColorModule::Get(group, 1.0f))
        .AddModule(ColorModule::Get(image, ColorAggregator(Color(1, 1, 1, 0)), true))
        .AddModule(ColorModule::Get(&material, ColorAggregator(Color(0, 0, 1, 1))))
        .AddModule(ColorModule::Get(own, ColorAggregator(Color(0, 0, 1, 1))))
        .AddModule(ColorModule::Get(blocked, ColorAggregator(Color(0, 0, 1, 1)), "", 0))
        .AddModule(ColorModule::Get(tinted, ColorAggregator(Color(1, 1, 1, 1)), "_Tint", 0));
    h.Push(UpdateType::Frame);
    Frames(1);
    EXPECT_NEAR(group->alpha(), 0.625f, 1e-5);
    EXPECT_NEAR(image->color().r, 0.2f, 1e-6);  // only the alpha moves
    EXPECT_NEAR(image->color().a, 0.5f, 1e-5);
    EXPECT_NEAR(material.color().g, 0.5f, 1e-5);
    EXPECT_NEAR(own->material()->color().b, 0.5f, 1e-5);  // the renderer's own instance
    EXPECT_EQ(shared.color(), Color(1, 0, 0, 1));         // the shared material is untouched
    engine::MaterialPropertyBlock applied;
    blocked->GetPropertyBlock(applied, 0);
    EXPECT_NEAR(applied.GetColor("_Color").r, 0.5f, 1e-5);  // "_Color" when the path is empty
    EXPECT_NEAR(applied.GetColor("_Color").b, 0.5f, 1e-5);
    // Writing through the block must not make the renderer create a material of its own.
    EXPECT_FALSE(blocked->HasOwnMaterial(0));
    tinted->GetPropertyBlock(applied, 0);
    EXPECT_NEAR(applied.GetColor("_Tint").g, 0.5f, 1e-5);  // from the shared material's value
}

TEST_F(TweenTest, ColorModulePropertyBlockOutsideTheMaterialsFails) {
    auto* r = engine::SceneObject::Create("r")->AddComponent<engine::MeshRenderer>();
    engine::Material m;
    r->set_sharedMaterial(&m);
    TweenHandle h = Tween::Create(1);
    // The renderer has a single material, so index 1 is out of range. The error comes while the
    // tween is being set up and leaves it without a module.
    EXPECT_THROW(h.AddModule(ColorModule::Get(r, ColorAggregator(Color::Black()), "", 1)),
                 std::out_of_range);
    EXPECT_EQ(h.GetValue()->ModuleCount(), 0);
}

TEST_F(TweenTest, BlendShapeIsClampedAndTimelineFiresOnce) {
    engine::SkinnedMeshRenderer* mesh = SkinnedMesh("m");
    float max = 0;
    std::vector<int> fired;
    TweenHandle h = Tween::Create(0.4f);
    // This ease overshoots its end before settling, and the end weight of 150 is itself above the
    // limit, so clamping is needed both on the way and at the end.
    h.SetEase(Ease(&Easing::Back::Out))
        .SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(2)
        .AddModule(BlendShapeModule::Get(mesh, 1, 150))
        .AddModule(
            TimelineModule::Get(std::vector<EventDefinition>{{0, [&] { fired.push_back(0); }},
                                                             {0.5f, [&] { fired.push_back(1); }},
                                                             {1, [&] { fired.push_back(2); }}}))
        .AddOnUpdate([&] { max = std::max(max, mesh->GetBlendShapeWeight(1)); });
    h.Push(UpdateType::Frame);
    EXPECT_EQ(fired, std::vector<int>{0});
    Frames(1);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    EXPECT_GT(mesh->GetBlendShapeWeight(1), 10);
    Frames(3);  // end of the first pass, then the whole second pass
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
    EXPECT_LE(max, 100.0f);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(1), 100.0f);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(TweenTest, PathModuleFollowsThePath) {
    auto* line = engine::SceneObject::Create("path")->AddComponent<LinePath>();
    engine::Transform* t = engine::SceneObject::Create("p")->transform();
    // The flag turns the target to the path's heading as well as moving it. After 0.2 of the way
    // it stands at z = 2 and faces along +x.
    PathModule* m = PathModule::Get(line, true);
    m->_target = t;
    TweenHandle h = Tween::Create(1);
    h.AddModule(m);
    h.Push(UpdateType::Frame);
    Frames(1);
    ExpectVec(t->position(), Vector3(0, 0, 2));
    ExpectVec(t->forward(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, PositionAndRotationMoveAKinematicBody) {
    engine::SceneObject* parent = engine::SceneObject::Create("parent");
    // The parent's offset makes local and world positions differ: (4, 0, 0) under this parent is
    // (4, 10, 0) in the world.
    parent->transform()->set_position(Vector3(0, 10, 0));
    engine::SceneObject* o = engine::SceneObject::Create("body");
    o->transform()->SetParent(parent->transform(), false);
    o->AddComponent<engine::BoxCollider>();
    auto* body = o->AddComponent<engine::RigidBody>();
    body->set_isKinematic(true);
    body->set_useGravity(false);
    TweenHandle h = Tween::Create(0.4f);
    h.AddModule(PositionModule::Get(body, PositionAggregator(Vector3(4, 0, 0)), Space::Self))
        .AddModule(RotationModule::Get(body, RotationAggregator(Vector3(0, 90, 0))));
    h.Push(UpdateType::FixedStep);
    // Three frames cover 0.6 s for a tween of 0.4 s, which leaves room for the fixed engine
    // advancing in whole physics steps.
    Frames(3);
    // Self space: the offset is taken through the parent's matrix.
    ExpectVec(o->transform()->position(), Vector3(4, 10, 0), 1e-3f);
    ExpectVec(body->position(), Vector3(4, 10, 0), 1e-3f);
    EXPECT_NEAR(o->transform()->eulerAngles().y, 90, 1e-2);
}

TEST_F(TweenTest, ModulesReturnToTheirPoolWithDefaults) {
    float v = 0;
    // The generic module knows nothing about its target: it gets a getter for the start, a setter,
    // an interpolation function and the end value.
    auto* m = ValueModule<float>::Get(
        [&] { return v; }, [&](const float& x) { v = x; },
        [](const float& a, const float& b, float t) { return a + (b - a) * t; }, 4.0f);
    engine::Transform* t = engine::SceneObject::Create("t")->transform();
    ScaleModule* s = ScaleModule::Get(t, ScaleAggregator(3.0f), true, Axis::X);
    TweenHandle h = Tween::Create(0.2f);
    h.AddModule(m).AddModule(s);
    EXPECT_EQ(s->tween(), h.GetValue().get());
    h.Push(UpdateType::Frame);
    Frames(1);
    EXPECT_FLOAT_EQ(v, 4);
    // One frame ends the 0.2 s tween and sends its modules back. The pointer kept from before is
    // compared with what the pool hands out next, and the fields are checked because leftovers
    // would leak into the next tween.
    ScaleModule* again = ScaleModule::GetInstance();
    EXPECT_EQ(again, s);  // the same instance, reset
    EXPECT_EQ(again->tween(), nullptr);
    EXPECT_FALSE(again->_relativeValues);
    EXPECT_EQ(again->_axisConstraints, Axis::None);
    EXPECT_EQ(again->_target.get(), nullptr);
    // A module may be handed back once per use. Returning it twice could let two tweens receive
    // the same instance, so it is an error.
    EXPECT_THROW(
        {
            again->Dispose();
            again->Dispose();
        },
        std::logic_error);
}

TEST_F(TweenTest, MissingTargetFailsLoudly) {
    TweenHandle h = Tween::Create(1);
    // The cast selects the overload for transforms, as a bare nullptr fits several pointer types.
    // The failure comes while the module is set up, not in a later frame.
    EXPECT_THROW(h.AddModule(ScaleModule::Get(static_cast<engine::Transform*>(nullptr), 1.0f)),
                 std::runtime_error);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedIsRemovedAndTheOthersRunOn) {
    for (UpdateType type : {UpdateType::Frame, UpdateType::Segmented}) {
        SCOPED_TRACE(UpdateTypeName(type));
        // Cleared on each pass so that the error count below belongs to one engine only.
        logs.clear();
        engine::SceneObject* doomed = engine::SceneObject::Create("doomed");
        int goodUpdates = 0;
        TweenHandle good = Tween::Create(100);
        good.AddOnUpdate([&] { ++goodUpdates; });
        TweenHandle bad = Tween::Create(100);
        bad.AddModule(ScaleModule::Get(doomed->transform(), ScaleAggregator(2.0f)));
        good.Push(type);
        bad.Push(type);  // the last pushed is advanced first
        ITweenEngine& e = TweenEngines::GetEngine(type);
        ASSERT_EQ(e.RunningCount(), 2);
        engine::Object::Destroy(doomed);
        // Taken after the pushes, because a push already makes one update. From here each frame
        // adds exactly one, even the frame in which the other tween fails.
        const int before = goodUpdates;
        Frames(4);
        EXPECT_EQ(e.RunningCount(), 1);
        EXPECT_EQ(goodUpdates, before + 4);
        int errors = 0;
        for (const auto& l : logs) {
            if (l.type != engine::LogType::Error && l.type != engine::LogType::Exception) continue;
            ++errors;
            EXPECT_NE(l.text.find("tween of 100 s with 1 module"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("ScaleModule"), std::string::npos) << l.text;
        }
        // One error over four frames shows that the broken tween is removed at its first failure
        // and does not fail again every frame.
        EXPECT_EQ(errors, 1);
        // The update callback refers to a counter local to this pass, so the surviving tween is
        // stopped and a frame is run to drop it before the counter goes away.
        TweenEngines::StopAllTweens(false);
        Frames(1);
    }
}

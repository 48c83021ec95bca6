#include <gtest/gtest.h>

#include <map>

#include "engine/core/transform.h"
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

struct Group : ICanvasGroupTarget {
    float a = 0.25f;
    float alpha() const override { return a; }
    void set_alpha(float v) override { a = v; }
};
struct Graphic : IGraphicTarget {
    Color c{0.2f, 0.4f, 0.6f, 1};
    Color color() const override { return c; }
    void set_color(const Color& v) override { c = v; }
};
struct Block : IPropertyBlock {
    std::map<int, Color> colors;
    Color GetColor(int id) const override {
        auto it = colors.find(id);
        return it == colors.end() ? Color(0, 0, 0, 0) : it->second;
    }
    void SetColor(int id, const Color& c) override { colors[id] = c; }
    void Clear() override { colors.clear(); }
};
struct Material : IMaterialTarget {
    std::map<int, Color> colors;
    Color color() const override { return GetColor(1); }
    void set_color(const Color& c) override { colors[1] = c; }
    Color GetColor(int id) const override {
        auto it = colors.find(id);
        return it == colors.end() ? Color::Black() : it->second;
    }
};
struct Renderer : IRendererTarget {
    Material own, shared;
    Block applied;
    int blockSlot = -1;
    std::map<std::string, int> ids{{"_Color", 1}, {"_Tint", 2}};
    IMaterialTarget* material() override { return &own; }
    int sharedMaterialCount() const override { return 1; }
    IMaterialTarget* sharedMaterial(int i) override {
        if (i != 0) throw std::out_of_range("material index");
        return &shared;
    }
    int PropertyToID(const std::string& n) const override { return ids.at(n); }
    IPropertyBlock* CreatePropertyBlock() const override { return new Block(); }
    bool HasPropertyBlock() const override { return blockSlot >= 0; }
    void GetPropertyBlock(IPropertyBlock& b, int) const override {
        for (auto& [k, v] : applied.colors) b.SetColor(k, v);
    }
    void SetPropertyBlock(const IPropertyBlock& b, int slot) override {
        applied.colors = static_cast<const Block&>(b).colors;
        blockSlot = slot;
    }
};
struct Mesh : ISkinnedMeshTarget {
    float w = 10;
    float max = 0;
    float GetBlendShapeWeight(int) const override { return w; }
    void SetBlendShapeWeight(int, float v) override {
        w = v;
        max = std::max(max, v);
    }
};

}  // namespace

TEST_F(TweenTest, RelativeScaleAndAxisConstraints) {
    engine::Transform* t = engine::SceneObject::Create("s")->transform();
    t->set_localScale(Vector3(2));
    TweenHandle h = Tween::Create(0.4f);
    h.AddModule(ScaleModule::Get(t, ScaleAggregator(1.0f), true, Axis::Y));
    h.Push(UpdateType::Frame);
    Frames(2);
    ExpectVec(t->localScale(), Vector3(3, 2, 3));
}

TEST_F(TweenTest, RelativePositionRepeatsAndPingPongReturns) {
    Boot(0.25f);
    engine::Transform* a = engine::SceneObject::Create("a")->transform();
    engine::Transform* b = engine::SceneObject::Create("b")->transform();
    TweenHandle rep = Tween::Create(1), pp = Tween::Create(1);
    rep.SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(3)
        .AddModule(PositionModule::Get(a, PositionAggregator(Vector3(1, 0, 2)), Space::World, false,
                                       true));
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
    PositionModule* m = PositionModule::GetInstance();
    m->_transfromTarget = t;
    m->_positionSource = src;
    TweenHandle h = Tween::Create(1);
    h.AddModule(m);
    h.Push(UpdateType::Frame);
    src->set_position(Vector3(10, 0, 0));
    Frames(1);  // p = 0.2 of the way to where the source is now
    ExpectVec(t->position(), Vector3(2, 0, 0));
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
    RotationAggregator fromRotation(engine::AngleAxis(-90, engine::vec::up));
    ExpectVec(fromRotation.VectorValue(), Vector3(0, 270, 0), 1e-3f);
    ExpectVec(ScaleAggregator(2.0f), Vector3(2));
    EXPECT_THROW(PositionAggregator(PositionAggregator::PositionGetter()), std::invalid_argument);
}

TEST_F(TweenTest, ColorModuleTargets) {
    Group group;
    Graphic graphic;
    Renderer renderer;
    renderer.shared.colors[1] = Color(1, 0, 0, 1);
    TweenHandle h = Tween::Create(0.4f);
    h.AddModule(ColorModule::Get(&group, 1.0f))
        .AddModule(ColorModule::Get(&graphic, ColorAggregator(Color(1, 1, 1, 0)), true))
        .AddModule(ColorModule::Get(&renderer, ColorAggregator(Color(0, 0, 1, 1)), "", 0));
    h.Push(UpdateType::Frame);
    Frames(1);
    EXPECT_NEAR(group.a, 0.625f, 1e-5);
    EXPECT_NEAR(graphic.c.r, 0.2f, 1e-6);  // only the alpha moves
    EXPECT_NEAR(graphic.c.a, 0.5f, 1e-5);
    EXPECT_EQ(renderer.blockSlot, 0);
    const Color c = renderer.applied.GetColor(1);  // "_Color" when the path is empty
    EXPECT_NEAR(c.r, 0.5f, 1e-5);
    EXPECT_NEAR(c.b, 0.5f, 1e-5);
}

TEST_F(TweenTest, BlendShapeIsClampedAndTimelineFiresOnce) {
    Mesh mesh;
    std::vector<int> fired;
    TweenHandle h = Tween::Create(0.4f);
    h.SetEase(Ease(&Easing::Back::Out))
        .SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(2)
        .AddModule(BlendShapeModule::Get(&mesh, 0, 150))
        .AddModule(
            TimelineModule::Get(std::vector<EventDefinition>{{0, [&] { fired.push_back(0); }},
                                                             {0.5f, [&] { fired.push_back(1); }},
                                                             {1, [&] { fired.push_back(2); }}}));
    h.Push(UpdateType::Frame);
    EXPECT_EQ(fired, std::vector<int>{0});
    Frames(1);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    Frames(3);  // end of the first pass, then the whole second pass
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
    EXPECT_LE(mesh.max, 100.0f);
    EXPECT_FLOAT_EQ(mesh.w, 100.0f);
}

TEST_F(TweenTest, PathModuleFollowsThePath) {
    struct Line : IPathTarget {
        float length() const override { return 10; }
        Point GetPointAtDistance(float d) const override {
            return {Vector3(0, 0, 10 * d), Vector3(1, 0, 0)};
        }
    } line;
    engine::Transform* t = engine::SceneObject::Create("p")->transform();
    PathModule* m = PathModule::Get(&line, true);
    m->_target = t;
    TweenHandle h = Tween::Create(1);
    h.AddModule(m);
    h.Push(UpdateType::Frame);
    Frames(1);
    ExpectVec(t->position(), Vector3(0, 0, 2));
    ExpectVec(t->forward(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, ModulesReturnToTheirPoolWithDefaults) {
    float v = 0;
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
    ScaleModule* again = ScaleModule::GetInstance();
    EXPECT_EQ(again, s);  // the same instance, reset
    EXPECT_EQ(again->tween(), nullptr);
    EXPECT_FALSE(again->_relativeValues);
    EXPECT_EQ(again->_axisConstraints, Axis::None);
    EXPECT_EQ(again->_target.get(), nullptr);
    EXPECT_THROW(
        {
            again->Dispose();
            again->Dispose();
        },
        std::logic_error);
}

TEST_F(TweenTest, MissingTargetFailsLoudly) {
    TweenHandle h = Tween::Create(1);
    EXPECT_THROW(h.AddModule(ScaleModule::Get(static_cast<engine::Transform*>(nullptr), 1.0f)),
                 std::runtime_error);
}

/*
 * Checks how a blackboard supplies tween modules with targets and values. The first tests query
 * registered type information: which blackboard fields a module type uses, which of them matter
 * for a module's current settings, and what happens when a binding names no existing field. The
 * last test follows the whole path: module templates go into an InlineTween, a TweenModulesCache
 * is made from it, CreateTween binds the modules to a blackboard, and the tween is pushed and
 * stepped before the components are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runner_fixture.h"
#include "tweening/blackboard.h"
#include "tweening/module_attributes.h"
#include "tweening/modules/blend_shape_module.h"
#include "tweening/modules/color_module.h"
#include "tweening/modules/path_module.h"
#include "tweening/modules/position_module.h"
#include "tweening/modules/rotation_module.h"
#include "tweening/modules/scale_module.h"
#include "tweening/tween_modules_cache.h"

using namespace brindle::tweening;
using engine::Color;
using engine::Vector3;
using tweentest::RunnerTest;

namespace {

// Lists the blackboard side of each usage, not the module's field name. Repeats are kept, so a
// field used by two modules shows up twice.
std::vector<std::string> BoardNames(const std::vector<BlackboardUsage>& usages) {
    std::vector<std::string> out;
    for (const auto& u : usages) out.push_back(u.blackboardField->name);
    return out;
}

// Throws with the name when a type is not registered, so a misspelt name gives a clear failure and
// not a null dereference.
const engine::TypeInfo& TypeOf(const char* name) {
    const engine::TypeInfo* t =
        engine::TypeRegistry::Instance().Find(std::string("brindle.Tweening.Runtime.") + name);
    if (!t) throw std::logic_error(std::string("not registered: ") + name);
    return *t;
}

// A module bound to a field the blackboard does not have.
class MisboundModule final : public TweenModule<MisboundModule> {
  public:
    engine::Ref<engine::Transform> _target;
    // The test registers this field against a blackboard name that does not exist, while _target
    // gets a valid one.
    engine::Ref<engine::Transform> _other;
    bool RelativeValues() const override { return false; }
    void OnUpdate(float) override {}
    void CopyValuesTo(MisboundModule& to) const override { to._target = _target; }

  protected:
    void Activate() override {}
};

class StraightPath final : public IPathTarget {
  public:
    float length() const override { return 5; }
    // The argument is scaled by 5, so 0 gives the origin and 1 gives x = 5, the end point the last
    // test expects. The direction is +x throughout.
    Point GetPointAtDistance(float d) const override { return {Vector3(5 * d, 0, 0), {1, 0, 0}}; }
};

}  // namespace

TEST_F(RunnerTest, BlackboardFieldsDefaultsAndColorModuleUsages) {
    Blackboard::CacheFields();
    const auto& fields = Blackboard::GetBlackboardFields();
    // Count and order are both fixed here, because usages refer to blackboard fields by index.
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields.front()->name, "anyObject1");
    EXPECT_EQ(fields[10]->name, "path");
    EXPECT_EQ(fields.back()->name, "rotationSource");
    Blackboard fresh;
    EXPECT_EQ(fresh.scale, Vector3(1));
    EXPECT_EQ(fresh.alpha, 1);
    EXPECT_EQ(fresh.color, Color::White());
    EXPECT_EQ(fresh.space, Space::Self);
    EXPECT_EQ(fresh.propertyPath, "_Color");

    const auto usages = Blackboard::GetUsages(TypeOf("ColorModule"));
    EXPECT_EQ(BoardNames(usages),
              (std::vector<std::string>{"canvasGroupTarget", "graphicTarget", "rendererTarget",
                                        "materialIndex", "propertyPath", "color", "gradient"}));
    // Usage 4 is propertyPath in the list above. The module's own field has a different name, so
    // the two are joined by the binding and not by matching names.
    EXPECT_EQ(usages[4].targetField->name, "_colorPropertyPath");
    EXPECT_EQ(usages[4].blackboardFieldIndex, 12);

    std::unique_ptr<ColorModule> graphic(new ColorModule());
    graphic->_targetType = ColorModule::TargetType::Graphic;
    // A graphic target hides the canvas group and renderer fields; without _overrideColor the
    // colour is not listed either.
    EXPECT_EQ(BoardNames(Blackboard::GetOnlyVisibleUsages(graphic.get())),
              std::vector<std::string>{"graphicTarget"});
    std::unique_ptr<ColorModule> block(new ColorModule());
    block->_targetType = ColorModule::TargetType::PropertyBlock;
    block->_overrideColor = true;
    // The renderer target brings its material index and property path along, and color is listed
    // while gradient stays hidden.
    EXPECT_EQ(
        BoardNames(Blackboard::GetOnlyVisibleUsages(block.get())),
        (std::vector<std::string>{"rendererTarget", "materialIndex", "propertyPath", "color"}));
    EXPECT_TRUE(Blackboard::GetOnlyVisibleUsages(nullptr).empty());
    // Usages of several types are joined in the order of the types and not merged: transformTarget
    // appears once for the scale module and once for the path module.
    EXPECT_EQ(BoardNames(Blackboard::GetUsages(std::vector<const engine::TypeInfo*>{
                  &TypeOf("ScaleModule"), &TypeOf("PathModule")})),
              (std::vector<std::string>{"transformTarget", "transformTarget", "path"}));

    // Editor display conditions of the unbound fields.
    const auto contexts = TweenModulePropertyAttribute::GetherContexts(TypeOf("ColorModule"));
    ASSERT_EQ(contexts.size(), 4u);
    EXPECT_EQ(contexts[0].field->name, "_modifyOnlyAlpha");
    // The condition reads the module at the time of the call, so the same context gives a
    // different answer once the target type changes.
    EXPECT_TRUE(contexts[0].IsActive(graphic.get()));  // shown unless a canvas group
    graphic->_targetType = ColorModule::TargetType::CanvasGroup;
    EXPECT_FALSE(contexts[0].IsActive(graphic.get()));
}

TEST_F(RunnerTest, ABindingToAMissingBlackboardFieldIsLoggedAndSkipped) {
    // The type goes into the registry's single shared instance. One field gets a valid binding and
    // the other a broken one, to show that the broken one does not take the valid one with it.
    engine::TypeRegistry::Instance()
        .Register<MisboundModule, ITweenModule>("tweentest.MisboundModule", "tweentest")
        .Field("_target", &MisboundModule::_target,
               {engine::Attribute("BindBlackboardField", {{"FieldPath", "transformTarget"}})})
        .Field("_other", &MisboundModule::_other,
               {engine::Attribute("BindBlackboardField", {{"FieldPath", "nowhere"}})});
    const engine::TypeInfo& t = *engine::TypeRegistry::Instance().Find("tweentest.MisboundModule");
    EXPECT_EQ(BoardNames(Blackboard::GetUsages(t)), std::vector<std::string>{"transformTarget"});
    EXPECT_TRUE(h.HasLog(engine::LogType::Error,
                         "Field _other in type tweentest.MisboundModule refrencing non-existing "
                         "blackboard field \"nowhere\""));
    Blackboard::GetUsages(t);
    EXPECT_EQ(h.CountLogs(engine::LogType::Error), 2);  // each time the usages are gathered
}

// Every module kind built from a template with no targets of its own, its targets all taken
// from one blackboard, acting on the engine's components.
TEST_F(RunnerTest, EveryModuleGetsItsTargetsFromTheBlackboard) {
    h.WriteBuildList({"scenes/level.json"});
    // An empty level, so the scene file itself adds no objects to those made below.
    h.WriteFile("scenes/level.json", R"({"objects": []})");
    ASSERT_TRUE(h.Boot());
    engine::SceneObject* o = engine::SceneObject::Create("target");
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* image = engine::SceneObject::Create("image")->AddComponent<engine::Image>();
    auto* skinned =
        engine::SceneObject::Create("skin")->AddComponent<engine::SkinnedMeshRenderer>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {Vector3(0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    mesh->indices = {0, 1, 2};
    mesh->blendShapes.resize(1);
    // One delta for each of the three vertices; the mesh needs a blend shape at index 0 for the
    // weight checked at the end.
    mesh->blendShapes[0].deltaVertices.assign(3, Vector3(0, 0, 1));
    skinned->set_sharedMesh(mesh);
    engine::Material shared;
    skinned->set_sharedMaterial(&shared);
    // The body has an object of its own, so the tween that moves it does not compete with the
    // modules writing to "target".
    engine::SceneObject* bodyObject = engine::SceneObject::Create("body");
    bodyObject->AddComponent<engine::BoxCollider>();
    auto* body = bodyObject->AddComponent<engine::RigidBody>();
    // Kinematic, so the tween decides where it goes and simulated forces do not.
    body->set_isKinematic(true);
    auto* path = engine::SceneObject::Create("path")->AddComponent<StraightPath>();
    engine::Transform* source = engine::SceneObject::Create("source")->transform();
    source->set_position(Vector3(0, 8, 0));

    InlineTween description;
    description._baseData.duration = 1;
    // `scale` and the other raw pointers still refer to the templates after this, which lets the
    // test look at a template once the tween exists.
    auto add = [&](ITweenModule* m) { description._tweenModules.emplace_back(m); };
    auto* scale = new ScaleModule();
    scale->_scale = Vector3(2);
    add(scale);
    auto* rotate = new RotationModule();
    rotate->_eulerAngles = Vector3(0, 90, 0);
    add(rotate);
    // One colour module for each kind of target, all taking their colour from the same blackboard
    // field.
    for (auto kind : {ColorModule::TargetType::CanvasGroup, ColorModule::TargetType::Graphic,
                      ColorModule::TargetType::PropertyBlock}) {
        auto* c = new ColorModule();
        c->_targetType = kind;
        c->_overrideColor = true;
        add(c);
    }
    auto* blend = new BlendShapeModule();
    blend->_targetValue = 50;
    add(blend);
    add(new PathModule());
    TweenModulesCache cache(description);
    // Seven modules: scale, rotation, three colours, blend shape and path. The created tween must
    // have the same number.
    ASSERT_EQ(cache.usages().size(), 7u);

    Blackboard bb;
    bb.transformTarget = o->transform();
    bb.rigidbodyTarget = body;
    bb.canvasGroupTarget = group;
    bb.graphicTarget = image;
    bb.rendererTarget = skinned;
    bb.path = path;
    // One colour with every channel at zero serves three checks: the group's alpha, the image's
    // colour and the property block's colour. The property path is left at its default, "_Color",
    // which is the name read back below.
    bb.color = Color(0, 0, 0, 0);
    TweenHandle tween = cache.CreateTween(description._baseData, bb);
    ASSERT_EQ(tween.GetValue()->ModuleCount(), 7);
    // The template itself is never bound.
    EXPECT_EQ(scale->_target.get(), nullptr);
    tween.Push(UpdateType::Frame);

    // A body moved towards a live source, both from a second runner's blackboard.
    InlineTween move;
    move._baseData.duration = 1;
    auto* toSource = new PositionModule();
    toSource->_targetType = TranslationTarget::Rigidbody;
    move._tweenModules.emplace_back(toSource);
    Blackboard bodyBoard;
    // The same body as on the first blackboard, now with a position source at y = 8, which is the
    // height checked at the end.
    bodyBoard.rigidbodyTarget = body;
    bodyBoard.transformTarget = body->transform();
    bodyBoard.positionSource = source;
    // The cache is a temporary and is gone after this statement, so the tween has to work without
    // it.
    TweenHandle moving = TweenModulesCache(move).CreateTween(move._baseData, bodyBoard);
    // The body's tween is pushed for the fixed step, unlike the first one, which runs with the
    // frame.
    moving.Push(UpdateType::FixedStep);
    // Long enough for both tweens, each of duration 1, to reach the end values checked below.
    h.Step(4);

    // The path module wrote the transform last: it ends at the path's end, facing along it.
    EXPECT_NEAR(o->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(o->transform()->localScale().x, 2, 1e-4);
    // Facing +x is a turn of 90 degrees about y, the same angle the rotation module is given.
    EXPECT_NEAR(o->transform()->eulerAngles().y, 90, 1e-2);
    EXPECT_NEAR(body->transform()->position().y, 8, 1e-3);
    EXPECT_NEAR(group->alpha(), 0, 1e-5);
    EXPECT_EQ(image->color(), Color(0, 0, 0, 0));
    engine::MaterialPropertyBlock applied;
    // The colour is read from the block for material 0, as this kind of target sets it there.
    skinned->GetPropertyBlock(applied, 0);
    EXPECT_EQ(applied.GetColor("_Color"), Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(0), 50);  // a renderer field into a skinned one
}

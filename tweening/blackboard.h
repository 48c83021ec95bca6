#pragma once
// The target values a tween runner hands to the modules it builds. Module templates in shared
// tween data do not name their targets: each module field that needs one is registered with a
// BindBlackboardField marker naming a blackboard field, and every fresh module copy gets the
// runner's value of that field.
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tweening/aggregators.h"
#include "tweening/module_targets.h"

namespace engine {
class Attribute;
struct FieldInfo;
class TypeInfo;
class SceneObject;
}  // namespace engine

namespace brindle::tweening {

class ITweenModule;

// One bound module field: the marker, the blackboard field it reads and its index in
// Blackboard::GetBlackboardFields(), and the module field it writes.
struct BlackboardUsage {
    const engine::Attribute* attribute = nullptr;
    const engine::FieldInfo* blackboardField = nullptr;
    const engine::FieldInfo* targetField = nullptr;
    int blackboardFieldIndex = -1;
};

class Blackboard {
  public:
    static constexpr const char* kBindAttribute = "BindBlackboardField";

    engine::Ref<engine::Object> anyObject1;
    engine::Ref<engine::Object> anyObject2;
    engine::Ref<engine::Object> anyObject3;
    engine::Ref<engine::Object> anyObject4;
    engine::Ref<engine::SceneObject> link;
    engine::Ref<engine::Transform> transformTarget;
    engine::Ref<engine::RigidBody> rigidbodyTarget;
    engine::Ref<engine::Graphic> graphicTarget;
    engine::Ref<engine::CanvasGroup> canvasGroupTarget;
    engine::Ref<engine::Renderer> rendererTarget;
    engine::Ref<IPathTarget> path;
    int materialIndex = 0;
    std::string propertyPath = "_Color";
    Space space = Space::Self;
    engine::Vector3 scale{1, 1, 1};
    float alpha = 1;
    engine::Vector3 position{0, 0, 0};
    engine::Color color = engine::Color::White();
    engine::Gradient gradient;
    bool useSlerp = false;
    engine::Vector3 eulerAngles{0, 0, 0};
    engine::Ref<engine::Transform> positionSource;
    engine::Ref<engine::Transform> rotationSource;

    // Fills the field list from the registered Blackboard type; runs once all code is loaded.
    static void CacheFields();
    // The blackboard's fields in declaration order (cached on first use if start-up has not
    // cached them yet).
    static const std::vector<const engine::FieldInfo*>& GetBlackboardFields();

    // The bound fields of a registered module type, in the type's field order. A marker naming a
    // field the blackboard does not have is logged at error level and skipped.
    static std::vector<BlackboardUsage> GetUsages(const engine::TypeInfo& moduleType);
    static std::vector<BlackboardUsage> GetUsages(
        const std::vector<const engine::TypeInfo*>& moduleTypes);
    // The usages of the module's type that the editor shows: those without a display condition
    // and those whose condition property is true on `module`.
    static std::vector<BlackboardUsage> GetOnlyVisibleUsages(const ITweenModule* module);
    static std::vector<BlackboardUsage> GetOnlyVisibleUsages(
        const std::vector<const ITweenModule*>& modules);
    // The targets an editor preview changes: the set ones of transform, rigid body, graphic,
    // canvas group and renderer, in that order.
    static std::vector<engine::Object*> GetUndoObjects(const Blackboard& blackboard);

    // Writes this blackboard's value of the usage's field into the module's field (`module` is
    // the most derived pointer of an instance of `moduleType`). Fields of different handle types
    // (a renderer into a skinned mesh renderer field) convert by a checked cast; any other type
    // mismatch throws std::logic_error.
    void Apply(const BlackboardUsage& usage, const engine::TypeInfo& moduleType,
               void* module) const;

  private:
    static std::vector<const engine::FieldInfo*>& fields();
};

}  // namespace brindle::tweening

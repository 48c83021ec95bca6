#pragma once
// The markers that describe module fields and types to the editor. They are registered with the
// module types (tweening_module.cpp) as attributes of these names:
//   "TweenModuleProperty" {ConditionName, InverseCondition}: a field shown while the module's
//       boolean property ConditionName differs from InverseCondition;
//   "BindBlackboardField" {FieldPath, DisplayIf, DisplayName, Tooltip, ObjectType}: see
//       blackboard.h;
//   "TweenModuleDescription" {_description} and "ExcludeTweenModuleFromEditor" on module types
//       (no module of the program carries them).
#include <string>
#include <vector>

namespace engine {
class Attribute;
struct FieldInfo;
struct PropertyInfo;
class TypeInfo;
}  // namespace engine

namespace brindle::tweening {

struct TweenModulePropertyAttribute {
    static constexpr const char* kName = "TweenModuleProperty";

    // One marked field of a module type with the property that decides whether it is shown.
    struct Context {
        const engine::Attribute* attribute = nullptr;
        const engine::FieldInfo* field = nullptr;
        const engine::PropertyInfo* property = nullptr;
        const engine::TypeInfo* type = nullptr;
        // `module` is the most derived pointer of an instance of `type`.
        bool IsActive(const void* module) const;
    };

    // Every marked field of the type whose condition property exists, in field order.
    static std::vector<Context> GetherContexts(const engine::TypeInfo& moduleType);
};

struct TweenModuleDescriptionAttribute {
    static constexpr const char* kName = "TweenModuleDescription";
    static constexpr const char* DEFAULT_DESC =
        "DEFAULT DESCRIPTION (Modify it in attribute constructor)";
};

struct ExcludeTweenModuleFromEditorAttribute {
    static constexpr const char* kName = "ExcludeTweenModuleFromEditor";
};

}  // namespace brindle::tweening

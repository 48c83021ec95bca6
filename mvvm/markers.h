#pragma once
// Markers that constrain what may be assigned to member references. They serve authoring; the run
// time carries them and answers the two queries below.
#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace brindle::mvvm {

class DataModel;

// The members a reference may pick come from the model named by a field, property or method of
// the component ("CurrentDataModel" for every applicator).
class ModelConstraintAttribute {
  public:
    explicit ModelConstraintAttribute(std::string dataModelPath)
        : _dataModelPath(std::move(dataModelPath)) {}
    const std::string& DataModelPath() const { return _dataModelPath; }
    // Searches the target's class, then each base in turn; the first class with a member of
    // that name decides.
    static DataModel* GetModel(const ModelConstraintAttribute& attribute,
                               engine::Object* targetObject);
    engine::Attribute ToAttribute() const;

  private:
    std::string _dataModelPath;
};

class AcceptAllEventsAttribute {
  public:
    enum class Mode { All = 0, Whitelist = 1, Blacklist = 2 };
    AcceptAllEventsAttribute() = default;
    AcceptAllEventsAttribute(Mode mode, std::vector<const engine::TypeInfo*> types)
        : _mode(mode), _types(std::move(types)) {}
    bool IsValidObject(const engine::Object* object) const;

    Mode _mode = Mode::All;
    std::vector<const engine::TypeInfo*> _types;
};

// A member kind's display name, carried as the type attribute "CustomMemberDisplayName" with the
// argument "DisplayName".
class CustomMemberDisplayName {
  public:
    CustomMemberDisplayName() = default;
    explicit CustomMemberDisplayName(std::string displayName)
        : DisplayName(std::move(displayName)) {}
    static bool TryGet(const engine::TypeInfo* memberType, CustomMemberDisplayName& attribute);

    std::string DisplayName;
};

}  // namespace brindle::mvvm

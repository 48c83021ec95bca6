#pragma once
// Publishes a component into a component property of a model when enabled.
#include "engine/core/component.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

class ComponentReferenceLink : public engine::Component {
  public:
    void OnEnable() override {
        if (_autoReference) SetReference();
    }
    // Writes the target into the property (its listeners hear of it when it changes).
    void SetReference() { _source.SetValue(_target); }

    engine::Ref<engine::Component> _target;
    Property<ComponentRef> _source;
    bool _autoReference = true;
};

}  // namespace brindle::mvvm

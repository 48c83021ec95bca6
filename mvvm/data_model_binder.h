#pragma once
// The binder decides on its first frame which model instance its subtree uses (the definition or
// a runtime copy of it) and binds every bindable component below it to that instance; a nested
// binder takes over its own subtree. Linked binders always receive the same model.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "mvvm/data_model.h"
#include "mvvm/data_model_bindable.h"

namespace brindle::mvvm {

class DataModelBinder : public engine::Component {
  public:
    // After the applicators (-200), before components at the default order.
    static constexpr int kExecutionOrder = -100;

    using ModelChangeCallback = void(DataModel* oldModel, DataModel* newModel);
    using ModelBindCallback = void(DataModel* model,
                                   const std::vector<IDataModelBindable*>& bindables);

    DataModel* CurrentModel() const { return _currentModel.get(); }
    // The definition itself or one of its copies; anything else is an error and changes nothing.
    void SetCurrentModel(DataModel* model);
    DataModel* ModelDefinition() const { return _modelDefinition.get(); }
    const std::vector<engine::Ref<DataModelBinder>>& LinkedBinders() const {
        return _linkedBinders;
    }
    // Hands this binder to every controlled bindable.
    void Refresh();
    // The bindables this binder controls: on its object and active descendants, in hierarchy
    // order, without those under a nested binder.
    const std::vector<IDataModelBindable*>& GetControlledBindables();

    CallbackList<ModelChangeCallback> ModelChanged;
    CallbackList<ModelBindCallback> ModelBinded;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // "Model which will be apllied to all IDataModelBindable's"
    engine::Ref<DataModel> _modelDefinition;
    // "Should model definition be cloned at start or use original model?"
    bool _cloneDefinition = false;
    // "Model from this binder will always be applied to linked binders"
    std::vector<engine::Ref<DataModelBinder>> _linkedBinders;

  private:
    void Bind();
    // The tree around the binder changed: bindables may have come under it or moved away.
    void OnHierarchyChanged(engine::SceneObject* moved);
    void StopListening();

    engine::Ref<DataModel> _currentModel;
    std::vector<IDataModelBindable*> _bindablesCache;
    // A copy made on a first frame is shared by every binder that uses it (the one that made it
    // and those linked to it), so that it lives while any of them does.
    std::shared_ptr<DataModel> _sharedCopy;
    engine::Ref<engine::SceneObject> _listenedObject;
};

}  // namespace brindle::mvvm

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
    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }
    void OnDestroy() override { Refresh(); }

    // "Model which will be apllied to all IDataModelBindable's"
    engine::Ref<DataModel> _modelDefinition;
    // "Should model definition be cloned at start or use original model?"
    bool _cloneDefinition = false;
    // "Model from this binder will always be applied to linked binders"
    std::vector<engine::Ref<DataModelBinder>> _linkedBinders;

  private:
    void Bind();

    engine::Ref<DataModel> _currentModel;
    std::vector<IDataModelBindable*> _bindablesCache;
    // The copy made on the first frame belongs to the binder.
    std::unique_ptr<DataModel> _ownedCopy;
};

}  // namespace brindle::mvvm

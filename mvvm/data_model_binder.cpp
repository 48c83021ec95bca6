/*
 * Chooses the model of a subtree and spreads it. Start picks the definition or a clone, and
 * SetCurrentModel checks it, stores it, binds the subtree, passes it to the linked binders and
 * raises ModelChanged last. Separately, enabling, disabling and tree changes run Refresh, which
 * only hands out the binder pointer and binds no references.
 */
#include "mvvm/data_model_binder.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "mvvm/binding_util.h"

namespace brindle::mvvm {

void DataModelBinder::Start() {
    DataModel* definition = _modelDefinition.get();
    if (!definition) throw std::runtime_error("Model defenition not defined");
    // A binder that another binder links to may have received that binder's model before its
    // own first frame; choosing again would take the shared copy away from its subtree.
    if (_currentModel.get()) return;
    DataModel* model = definition;
    // This local share keeps the clone alive until SetCurrentModel takes its own through
    // weak_from_this(); the raw pointer passed along owns nothing.
    std::shared_ptr<DataModel> copy;
    if (_cloneDefinition) {
        copy = definition->Clone();
        model = copy.get();
    }
    SetCurrentModel(model);
}

void DataModelBinder::OnEnable() {
    Refresh();
    if (engine::SceneObject* owner = sceneObject()) {
        owner->ParentChanged().Add(this, &DataModelBinder::OnHierarchyChanged);
        owner->ChildrenChanged().Add(this, &DataModelBinder::OnHierarchyChanged);
        _listenedObject = owner;
    }
}

void DataModelBinder::OnDisable() {
    StopListening();
    Refresh();
}

// When OnDisable has already run, the handle is empty and StopListening does nothing, so both
// paths can call it.
void DataModelBinder::OnDestroy() {
    StopListening();
    Refresh();
}

void DataModelBinder::StopListening() {
    if (engine::SceneObject* owner = _listenedObject.getEvenIfDestroying()) {
        owner->ParentChanged().Remove(this, &DataModelBinder::OnHierarchyChanged);
        owner->ChildrenChanged().Remove(this, &DataModelBinder::OnHierarchyChanged);
    }
    _listenedObject = nullptr;
}

void DataModelBinder::OnHierarchyChanged(engine::SceneObject*) {
    Refresh();
}

void DataModelBinder::SetCurrentModel(DataModel* model) {
    // This also ends the recursion between binders that link to each other: A stores the model
    // before walking its links, so when B passes it back, A returns here.
    if (model == _currentModel.get()) return;
    DataModel* definition = _modelDefinition.get();
    if (!definition) throw std::runtime_error("Model defenition not defined");
    // Null fails this test too. The check comes before any field is written, and a linked binder
    // repeats it against its own definition, so the model must be acceptable there as well.
    if (model != definition && !(model && model->ClonedFrom(definition)))
        throw std::runtime_error(ObjectText(model) + " in not cloned from defenition model " +
                                 ObjectText(definition));
    DataModel* oldModel = _currentModel.get();
    _currentModel = engine::Ref<DataModel>(model);
    // Empty for the definition and for copies someone else owns. The previous share is held to
    // the end, so the old model outlives the notification that names it.
    std::shared_ptr<DataModel> previous = std::move(_sharedCopy);
    _sharedCopy = model ? model->weak_from_this().lock() : nullptr;
    Bind();
    for (const auto& linked : _linkedBinders)
        if (DataModelBinder* b = linked.get()) b->SetCurrentModel(model);
    ModelChanged.Invoke(oldModel, model);
}

// The list is rebuilt in the member cache on each call, so the returned reference shows new
// contents after the next call; copy it to keep a result.
const std::vector<IDataModelBindable*>& DataModelBinder::GetControlledBindables() {
    _bindablesCache.clear();
    if (engine::SceneObject* owner = sceneObject())
        owner->ForEachInTree(
            [this](engine::SceneObject* o) {
                for (const auto& c : o->components())
                    if (!c->destroyRequested())
                        if (auto* b = dynamic_cast<IDataModelBindable*>(c.get()))
                            _bindablesCache.push_back(b);
            },
            false);
    // Going backwards keeps erasing simple: removing index 1 of 3 shifts only the entry from index
    // 2, which has been checked already.
    for (size_t i = _bindablesCache.size(); i-- > 0;) {
        auto* component = dynamic_cast<engine::Component*>(_bindablesCache[i]);
        DataModelBinder* nearest =
            component ? component->GetComponentInParent<DataModelBinder>(true) : nullptr;
        if (nearest != this) _bindablesCache.erase(_bindablesCache.begin() + i);
    }
    return _bindablesCache;
}

void DataModelBinder::Bind() {
    DataModel* model = _currentModel.get();
    const std::vector<IDataModelBindable*>& bindables = GetControlledBindables();
    // References are collected after BeforeModelBinded, so a bindable can still prepare what it
    // reports. The model is not null here, because SetCurrentModel has rejected null.
    for (IDataModelBindable* b : bindables) {
        b->BeforeModelBinded();
        model->Bind(BindingUtil::GetAllReferences(*b));
        b->AfterModelBinded();
    }
    ModelBinded.Invoke(model, bindables);
}

void DataModelBinder::Refresh() {
    for (IDataModelBindable* b : GetControlledBindables()) b->SetBinder(this);
}

}  // namespace brindle::mvvm

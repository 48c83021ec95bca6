#include "saving/data_model_save.h"

#include <stdexcept>

#include "mvvm/errors.h"

namespace brindle::saving {

bool DataModelSave::ModelSet::Add(mvvm::DataModel* model) {
    if (!model) return false;
    // Keyed by GUID: a second model under a GUID already held would make every later save fail
    // on the duplicate key. Models destroyed since they were added free their place.
    std::erase_if(models_, [](const engine::Ref<mvvm::DataModel>& m) { return !m.get(); });
    for (const auto& m : models_)
        if (m.get() == model || m->GUID() == model->GUID()) return false;
    models_.emplace_back(model);
    return true;
}

mvvm::DataModel* DataModelSave::ModelSet::Find(const std::string& guid) const {
    for (const auto& m : models_)
        if (mvvm::DataModel* model = m.get(); model && model->GUID() == guid) return model;
    return nullptr;
}

bool DataModelSave::ModelSet::Remove(mvvm::DataModel* model) {
    for (auto it = models_.begin(); it != models_.end(); ++it)
        if (it->get() == model) {
            models_.erase(it);
            return true;
        }
    return false;
}

bool DataModelSave::ModelSet::Contains(const mvvm::DataModel* model) const {
    for (const auto& m : models_)
        if (m.get() == model) return true;
    return false;
}

void DataModelSave::OnLoaded() {
    if (_models.empty() && !_editorModels.empty()) _models = _editorModels;
    _editorModels.clear();
}

void DataModelSave::LoadModel(mvvm::DataModel* model) {
    const std::any* stored = _runtimeData.Find(model->GUID());
    if (!stored) {
        model->SetDefaultState();
        return;
    }
    if (!stored->has_value()) {
        model->SetState({});
        return;
    }
    const auto* state = std::any_cast<std::vector<mvvm::MemberSave>>(stored);
    if (!state)
        throw mvvm::InvalidCastError("the stored state of model " + model->GUID() +
                                     " is not an array of DataModel.MemberSave");
    model->SetState(*state);
}

void DataModelSave::LoadDefault() {
    Deserialize({});
}

AdaptableSave::Entries DataModelSave::Serialize() {
    _runtimeData.Clear();
    auto add = [this](mvvm::DataModel* model) {
        // A run-time model that has been destroyed since it was added has nothing left to save.
        if (!model) return;
        if (!_runtimeData.TryAdd(model->GUID(), std::any(model->GetState())))
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        model->GUID());
    };
    for (const auto& m : _models) add(m.get());
    for (const auto& m : _runtimeModels) add(m.get());
    return _runtimeData.ToSave();
}

void DataModelSave::Deserialize(const Entries& data) {
    SetFile(data);
    _runtimeData.FromSave(data);
    for (const auto& m : _models)
        if (mvvm::DataModel* model = m.get()) RestoreModel(model);
}

bool DataModelSave::RestoreModel(mvvm::DataModel* model) {
    try {
        LoadModel(model);
        return true;
    } catch (const std::exception& e) {
        // One model whose stored state no longer reads (a member's type changed between versions,
        // a number outside its range) costs that model alone; the file is not the problem.
        SaveSystemCore::Log("the stored state of model " + model->name() + " (" + model->GUID() +
                                ") in save " + ID() + " cannot be restored: " + e.what() +
                                "; that model was reset to its defaults",
                            engine::LogType::Error);
    }
    model->SetDefaultState();
    return false;
}

}  // namespace brindle::saving

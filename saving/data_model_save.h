#pragma once
// The saveable that stores the state of a set of data models in one file, keyed by model GUID.
// Models are listed in `_models` or added at run time by game code (RuntimeModels + LoadModel).
#include <string>
#include <vector>

#include "mvvm/data_model.h"
#include "saving/adaptable_save.h"

namespace brindle::saving {

class DataModelSave final : public AdaptableSave {
  public:
    // Models in the order they were first added, one per GUID: adding a model again, or another
    // one under a GUID already held, keeps the first (and answers false).
    class ModelSet {
      public:
        bool Add(mvvm::DataModel* model);
        mvvm::DataModel* Find(const std::string& guid) const;
        bool Remove(mvvm::DataModel* model);
        bool Contains(const mvvm::DataModel* model) const;
        size_t Count() const { return models_.size(); }
        auto begin() const { return models_.begin(); }
        auto end() const { return models_.end(); }

      private:
        std::vector<engine::Ref<mvvm::DataModel>> models_;
    };

    ModelSet& RuntimeModels() { return _runtimeModels; }

    // Restores one model from the loaded data: its stored state, or its defaults when the file had
    // none for its GUID. A stored state that does not read is an error (InvalidCastError).
    void LoadModel(mvvm::DataModel* model);
    // LoadModel, except that a stored state that does not read is logged and the model takes its
    // defaults (false); every other model is restored as usual.
    bool RestoreModel(mvvm::DataModel* model);

    void LoadDefault() override;
    Entries Serialize() override;
    void Deserialize(const Entries& data) override;
    // Files written under the list's former name still load.
    void OnLoaded() override;

    std::vector<engine::Ref<mvvm::DataModel>> _models;
    std::vector<engine::Ref<mvvm::DataModel>> _editorModels;

  private:
    ModelSet _runtimeModels;
};

}  // namespace brindle::saving

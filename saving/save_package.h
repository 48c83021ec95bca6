#pragma once
// Several saveables stored in one file: one entry per sub-save, keyed by its ID.
#include <vector>

#include "saving/adaptable_save.h"

namespace brindle::saving {

class SavePackage final : public AdaptableSave {
  public:
    const std::vector<engine::Ref<SaveableBase>>& SubSaves() const { return _subSaves; }

    // Registers the package, then every sub-save; true only when all were accepted.
    bool Register(SaveSystem* saveSystem) override;
    void SetLoadState(bool state) override;
    void LoadDefault() override;
    Entries Serialize() override;
    void Deserialize(const Entries& data) override;

    std::vector<engine::Ref<SaveableBase>> _subSaves;
};

}  // namespace brindle::saving

#include "saving/save_package.h"

#include <stdexcept>

namespace brindle::saving {

bool SavePackage::Register(SaveSystem* saveSystem) {
    bool all = SaveableBase::Register(saveSystem);
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) all = s->Register(saveSystem) && all;
    return all;
}

void SavePackage::SetLoadState(bool state) {
    SaveableBase::SetLoadState(state);
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) s->SetLoadState(state);
}

void SavePackage::LoadDefault() {
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) s->LoadDefault();
}

AdaptableSave::Entries SavePackage::Serialize() {
    _runtimeData.Clear();
    for (const auto& sub : _subSaves) {
        SaveableBase* s = sub.get();
        if (!s) continue;
        if (!_runtimeData.TryAdd(s->ID(), s->SerializeWithoutType()))
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        s->ID());
    }
    return _runtimeData.ToSave();
}

void SavePackage::Deserialize(const Entries& data) {
    SetFile(data);
    _runtimeData.FromSave(data);
    for (const auto& sub : _subSaves) {
        SaveableBase* s = sub.get();
        if (!s) continue;
        if (const std::any* v = _runtimeData.Find(s->ID()))
            s->DeserializeWithoutType(*v);
        else
            s->LoadDefault();
    }
}

}  // namespace brindle::saving
